// The match camera's moves between its views, its follow of the target once a game runs, and
// the stage camera's follow between the arena's ends and its move to the next arena.

#include <gtest/gtest.h>

#include "game/MatchFixture.h"
#include "game/levels/LevelManager.h"
#include "game/match/CameraLerp.h"
#include "game/match/MinimalCameraLerp.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"

namespace ra::game {
namespace {

void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class CameraLerpTest : public test::MatchFixture {
 protected:
  static constexpr Vector3 kMaker{0, 2, -10};
  static constexpr Vector3 kStage{0, 10, -20};
  static constexpr Vector3 kFollow{0, 6, -8};

  CameraLerpTest() {
    PlayerPrefs::SetInt("CurrentLevel", 1);
    match_ = Make<GameplayManager>("GameplayManager");
    Make<LevelManager>("LevelManager");
    target_->transform()->SetPosition({0, 1, 0});
    camera_ = Make<CameraLerp>("Camera", [this](CameraLerp& c) {
      c.MakerPosition = kMaker;
      c.StagePosition = kStage;
      c.FollowPosition = kFollow;
      c.FollowRotation = {30, 0, 0};
      c.playerTransform = target_->transform();
    });
    camera_->transform()->SetPosition(kStage);
    GameplayManager::OnGameStarted.Add([this] { ++started_; });
  }

  Vector3 At() const { return camera_->transform()->position(); }

  GameObject* target_ = GameObject::Create("Target");
  GameplayManager* match_ = nullptr;
  CameraLerp* camera_ = nullptr;
  int started_ = 0;
};

TEST_F(CameraLerpTest, AMoveShowsTheProgressReachedBeforeEachFrame) {
  // Opening move in frames of 0.5 s of game time: t = 0, then 0.5, then it has ended. (A frame
  // of wall time is capped at 1/3 s, so the clock runs at double speed.)
  Time::SetTimeScale(2);
  Frames(1, 0.25f);
  ExpectNear(At(), kStage);
  Frames(1, 0.25f);
  ExpectNear(At(), (kStage + kMaker) * 0.5f);
  EXPECT_FALSE(camera_->StageToMakerPosition);
  Frames(1, 0.25f);
  ExpectNear(At(), (kStage + kMaker) * 0.5f);  // idle: nothing moves it

  camera_->MakerToStage();
  Frames(1, 0.25f);
  ExpectNear(At(), kMaker);
  Frames(1, 0.25f);
  ExpectNear(At(), (kStage + kMaker) * 0.5f);
  EXPECT_FALSE(camera_->MakerToStagePosition);
  EXPECT_EQ(started_, 0);
}

TEST_F(CameraLerpTest, MakerToStageHalfwayThroughTheOpeningStartsAtThatProgress) {
  Frames(1, 0.25f);
  Frames(1, 0.25f);
  ASSERT_FLOAT_EQ(camera_->TotalTime, 0.5f);
  camera_->MakerToStage();
  Frames(1, 0.25f);
  ExpectNear(At(), (kStage + kMaker) * 0.5f);
  EXPECT_TRUE(camera_->MakerToStagePosition);
  Frames(1, 0.25f);
  ExpectNear(At(), kMaker + (kStage - kMaker) * 0.75f);
  EXPECT_FALSE(camera_->MakerToStagePosition);  // arrived half a second after the call
}

TEST_F(CameraLerpTest, TheFollowMoveStartsTheGameAndTheCameraKeepsItsOffset) {
  Seconds(1.5f, 1.0f / 64);  // the opening move has ended
  camera_->MakerToStage();
  Seconds(1.99f, 1.0f / 64);
  EXPECT_FALSE(camera_->StageToFollowPosition);
  Seconds(0.02f, 1.0f / 64);
  ASSERT_TRUE(camera_->StageToFollowPosition);
  // A third of a second in steps of 3/64: placements at t = 0, 3/64, ..., 63/64.
  Frames(21, 1.0f / 64);
  EXPECT_EQ(started_, 0);
  ExpectNear(At(), kStage + (kFollow - kStage) * (60.0f / 64));
  Frames(1, 1.0f / 64);
  EXPECT_EQ(started_, 1);
  EXPECT_TRUE(camera_->isFollowing);
  EXPECT_TRUE(match_->isGameStarted);
  const Vector3 offset = camera_->offset;
  ExpectNear(offset, kStage + (kFollow - kStage) * (63.0f / 64) - Vector3{0, 1, 0});
  EXPECT_LT(Quaternion::Angle(camera_->transform()->rotation(), Quaternion::Euler(30, 0, 0)), 3.0f);

  target_->transform()->SetPosition({5, 1, 2});
  Frames(1, 1.0f / 64);
  ExpectNear(At(), Vector3{5, 1, 2} + offset);

  // A maker move during the follow runs, but the follow step of each frame wins.
  camera_->StageToMaker();
  Frames(3, 1.0f / 64);
  EXPECT_TRUE(camera_->StageToMakerPosition);
  ExpectNear(At(), Vector3{5, 1, 2} + offset);
}

class StageCameraTest : public test::MatchFixture {
 protected:
  StageCameraTest() {
    WriteArena();
    PlayerPrefs::SetInt("CurrentLevel", 25);  // five stages
    match_ = Make<GameplayManager>(
        "GameplayManager", [](GameplayManager& m) { m.basePrefab = {Prefab::Load("Arena")}; });
    levels_ = Make<LevelManager>("LevelManager");
    camera_ = Make<MinimalCameraLerp>("Camera");
    camera_->transform()->SetPosition({0, 12, -14});
    Frames(1);
    match_->GeneratedRobot = GameObject::Create("Robot");
  }

  void RobotAt(float x) {
    match_->GeneratedRobot->transform()->SetPosition({x, 0, 0});
    Frames(1);
  }

  GameplayManager* match_ = nullptr;
  LevelManager* levels_ = nullptr;
  MinimalCameraLerp* camera_ = nullptr;
};

TEST_F(StageCameraTest, TheCameraFollowsTheRobotAlongXBetweenTheArenaEnds) {
  match_->isGameStarted = true;
  const float base = match_->currentbase->transform()->position().x;
  struct Case {
    float robot, camera;
  };
  for (Case c : {Case{3, 3}, Case{-19, -19}, Case{35, 20}, Case{-50, -20}}) {
    RobotAt(base + c.robot);
    EXPECT_FLOAT_EQ(camera_->transform()->position().x, base + c.camera);
    EXPECT_FLOAT_EQ(camera_->transform()->position().y, 12);
  }
  match_->rightWall->transform()->SetPosition(match_->leftWall->transform()->position());
  RobotAt(base + 7);
  EXPECT_FLOAT_EQ(camera_->transform()->position().x, base - 20);

  match_->isGameStarted = false;  // between stages the follow rests
  match_->rightWall->transform()->SetPosition({base + 20, 0, 0});
  RobotAt(base + 7);
  EXPECT_FLOAT_EQ(camera_->transform()->position().x, base - 20);
}

TEST_F(StageCameraTest, TheCameraFramesTheFightAndStaysInsideTheArena) {
  match_->isGameStarted = true;
  const float base = match_->currentbase->transform()->position().x;
  camera_->insideMargin = 12;  // the arena's ends are at -20 and 20: the camera keeps to -8..8
  GameObject* near = GameObject::Create("Near");
  GameObject* far = GameObject::Create("Far");
  GameObject* gone = GameObject::Create("Gone");
  match_->GeneratedAI = {far, gone, near};
  struct Case {
    float robot, nearCpu, camera;
  };
  // Midway to the nearest computer robot standing (the destroyed one right by the player's
  // robot does not count), clamped to the pulled-in ends.
  for (Case c : {Case{0, 6, 3}, Case{-10, -4, -7}, Case{-19, -15, -8}, Case{14, 18, 8}}) {
    near->transform()->SetPosition({base + c.nearCpu, 0, 0});
    far->transform()->SetPosition({base + c.robot + 30, 0, 0});
    gone->transform()->SetPosition({base + c.robot + 0.5f, 0, 0});
    gone->SetActive(false);
    RobotAt(base + c.robot);
    EXPECT_FLOAT_EQ(camera_->transform()->position().x, base + c.camera) << c.robot;
  }
  // A margin wider than half the arena keeps the camera in the middle.
  camera_->insideMargin = 30;
  RobotAt(base + 15);
  EXPECT_FLOAT_EQ(camera_->transform()->position().x, base);
}

TEST_F(StageCameraTest, AClearedStageCarriesTheCameraToTheNextArenaThenStartsIt) {
  int started = 0;
  GameplayManager::OnStageStarted.Add([&] { ++started; });
  levels_->myCurrentStage = 2;
  match_->isGameStarted = true;
  match_->currentLevelInfo = levels_->getCurrentLevelInfo();
  GameplayManager::OnStageCleared.Raise();
  EXPECT_EQ(log_.Count("Lerp to next target"), 1);
  const Vector3 from = camera_->transform()->position();
  const Vector3 to = match_->Basis[2]->transform()->Find("CameraPos")->position();
  ASSERT_GT((to - from).magnitude(), 50);
  for (int step = 1; step <= 51; ++step) {
    camera_->FixedUpdate();
    if (step == 25) {
      ExpectNear(camera_->transform()->position(), from + (to - from) * 0.5f);
    }
    if (step == 49) {
      EXPECT_GT((to - camera_->transform()->position()).magnitude(), 1);
    }
  }
  EXPECT_EQ(camera_->transform()->position(), to);
  EXPECT_EQ(started, 0);
  camera_->FixedUpdate();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(levels_->myCurrentStage, 3);
  EXPECT_EQ(match_->currentbase, match_->Basis[2]);
  EXPECT_TRUE(match_->isGameStarted);
  camera_->FixedUpdate();
  EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace ra::game
