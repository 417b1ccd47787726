// The match camera's moves between its views, its follow of the target once a game runs, and
// the stage camera's framing of the fight inside the arena and its move to the next arena.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/MatchFixture.h"
#include "game/levels/LevelManager.h"
#include "game/match/CameraLerp.h"
#include "game/match/MinimalCameraLerp.h"
#include "game/robot/RobotController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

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

TEST_F(CameraLerpTest, ABigHitInThePlayersFightShakesTheFollowingCameraForAMoment) {
  match_->results.BeginRound();
  camera_->offset = {0, 5, -7};
  RobotController* player = GameObject::Create("Robot")->AddComponent<RobotController>();
  player->myStats.myHealth = 200;
  Frames(1);
  const Vector3 still = At();
  struct Case {
    const char* what;
    int amount;
    bool effects;
    bool shakes;
  };
  for (const Case& k : {Case{"a scratch", 19, true, false}, Case{"a big ram", 20, true, true},
                        Case{"effects off", 60, false, false}}) {
    SCOPED_TRACE(k.what);
    RenderSystem::SetEffectsEnabled(k.effects);
    OnDamageApplied.Raise(*player, DamageSource::Ram, k.amount);
    Frames(1);
    EXPECT_EQ(camera_->shaking() > 0, k.shakes);
    EXPECT_LE((At() - still).magnitude(), CameraLerp::kShakeMetres * 1.5f);
    Seconds(CameraLerp::kShakeSeconds + 0.05f);
    EXPECT_EQ(camera_->shaking(), 0);
    ExpectNear(At(), still);
  }
  RenderSystem::SetEffectsEnabled(true);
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
  EXPECT_TRUE(match_->isGameStarted());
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
    camera_ = Make<MinimalCameraLerp>("Camera", [](MinimalCameraLerp& c) {
      c.insideMargin = 12;
      c.bottomMargin = 0.3f;  // the joystick and the drawing box
    });
    lens_ = camera_->gameObject()->AddComponent<Camera>();
    camera_->transform()->SetPosition({0, 12, -14});
    camera_->transform()->SetRotation(Quaternion::Euler(52, 0, 0));
    Frames(1);
    match_->waves.TakePlayerRobot(GameObject::Create("Robot"));
    base_ = match_->currentbase->transform()->position().x;
  }

  // The player's robot and one computer robot at (x, z) from the arena's middle.
  void Place(float robotX, float robotZ, float cpuX, float cpuZ) {
    if (match_->GeneratedAI.empty()) match_->waves.TakeComputerRobots({GameObject::Create("Cpu")});
    match_->GeneratedRobot->transform()->SetPosition({base_ + robotX, 0.6f, robotZ});
    match_->GeneratedAI[0]->transform()->SetPosition({base_ + cpuX, 0.6f, cpuZ});
  }
  Vector3 At() const { return camera_->transform()->position(); }
  // How far the camera stands from the middle of the fight, along its view.
  float DistanceToFight() const {
    const Vector3 middle = (match_->GeneratedRobot->transform()->position() +
                            match_->GeneratedAI[0]->transform()->position()) *
                           0.5f;
    return Vector3::Dot(middle - At(), camera_->transform()->forward());
  }
  // The robot and the top of its health bar, both in front, inside the picture and above the
  // bottom margin.
  void ExpectInView(const Ref<GameObject>& robot) const {
    const Vector3 p = robot->transform()->position();
    for (Vector3 q : {p, p + Vector3{0, 2, 0}}) {
      const Vector3 v = lens_->WorldToViewportPoint(q);
      EXPECT_GT(v.z, 1) << robot->name;
      EXPECT_GE(v.x, 0.05f) << robot->name;
      EXPECT_LE(v.x, 0.95f) << robot->name;
      EXPECT_GE(v.y, 0.28f) << robot->name;
      EXPECT_LE(v.y, 0.95f) << robot->name;
    }
  }

  GameplayManager* match_ = nullptr;
  LevelManager* levels_ = nullptr;
  MinimalCameraLerp* camera_ = nullptr;
  Camera* lens_ = nullptr;
  float base_ = 0;
};

// The arena's ends are at -20 and 20 (the camera looks at -8..8 with its margin of 12), its
// floor 24 m deep. Fights at the corners, along the edges and across the arena stay in the
// picture, the camera stays between the ends, and only robots far apart pull it back.
TEST_F(StageCameraTest, BothRobotsStayInViewAtTheCornersEdgesAndFarApart) {
  match_->results.BeginRound();
  struct Case {
    const char* where;
    float robotX, robotZ, cpuX, cpuZ;
    bool pulledBack;
  };
  const Case cases[] = {
      {"middle, close", 0, 0, 3, 0, false},
      {"front left corner", -19, -11, -16, -11, false},
      {"back right corner", 19, 11, 16, 10, false},
      {"back edge", 2, 11.5f, 5, 11.5f, false},
      {"front edge", -2, -11.5f, 1, -11.5f, false},
      {"across the arena", -19, -11, 19, 11, true},
      {"across, the other diagonal", -19, 11, 19, -11, true},
      {"along the back, far apart", -18, 11, 18, 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Place(c.robotX, c.robotZ, c.cpuX, c.cpuZ);
    Seconds(3);
    ExpectInView(match_->GeneratedRobot);
    ExpectInView(match_->GeneratedAI[0]);
    EXPECT_GE(At().x, base_ - 20);
    EXPECT_LE(At().x, base_ + 20);
    if (c.pulledBack) {
      EXPECT_GT(DistanceToFight(), camera_->nearDistance + 1);
    } else {
      EXPECT_NEAR(DistanceToFight(), camera_->nearDistance, 0.05f);
    }
    EXPECT_LE(DistanceToFight(), camera_->farDistance + 0.05f);
  }
}

// Along x the camera looks midway to the nearest computer robot standing (the destroyed one
// right by the player's robot does not count), between the pulled-in ends; a robot past an end
// keeps it at that end, and ends at one x keep it at that x.
TEST_F(StageCameraTest, TheCameraLooksMidwayToTheNearestLiveRobotBetweenTheEnds) {
  match_->results.BeginRound();
  GameObject* near = GameObject::Create("Near");
  GameObject* far = GameObject::Create("Far");
  GameObject* gone = GameObject::Create("Gone");
  gone->SetActive(false);
  match_->waves.TakeComputerRobots({far, gone, near});
  struct Case {
    float robot, nearCpu, camera;
  };
  for (Case c : {Case{0, 6, 3}, Case{-10, -4, -7}, Case{-19, -15, -8}, Case{14, 18, 8},
                 Case{-35, -30, -8}}) {
    near->transform()->SetPosition({base_ + c.nearCpu, 0.6f, 0});
    far->transform()->SetPosition({base_ + c.robot + 30, 0.6f, 0});
    gone->transform()->SetPosition({base_ + c.robot + 0.5f, 0.6f, 0});
    match_->GeneratedRobot->transform()->SetPosition({base_ + c.robot, 0.6f, 0});
    Seconds(3);
    EXPECT_NEAR(At().x, base_ + c.camera, 0.01f) << c.robot;
  }
  match_->rightWall->transform()->SetPosition(match_->leftWall->transform()->position());
  match_->GeneratedRobot->transform()->SetPosition({base_ + 7, 0.6f, 0});
  Seconds(3);
  EXPECT_NEAR(At().x, base_ - 20, 0.01f);

  match_->results.EndGame();  // between stages the framing rests
  match_->rightWall->transform()->SetPosition({base_ + 20, 0, 0});
  const Vector3 resting = At();
  Seconds(1);
  EXPECT_EQ(At(), resting);
}

// A fight that moves makes the camera glide, not jump: each frame covers part of the way, and
// the way covered in a given time is the same at 30 and at 120 frames a second.
TEST_F(StageCameraTest, TheCameraGlidesByFrameTime) {
  match_->results.BeginRound();
  Place(-15, -8, -12, -8);
  Seconds(3);
  const Vector3 from = At();
  std::vector<float> covered;
  for (float dt : {1.0f / 30, 1.0f / 120}) {
    Place(12, 8, 15, 8);
    Seconds(3, dt);
    const Vector3 to = At();
    Place(-15, -8, -12, -8);
    Seconds(3, dt);
    ASSERT_LT((At() - from).magnitude(), 0.01f);
    Place(12, 8, 15, 8);
    float left = (to - At()).magnitude();
    for (long frame = 0; frame < std::lround(0.3f / dt); ++frame) {
      Frames(1, dt);
      const float now = (to - At()).magnitude();
      EXPECT_LT(now, left);  // straight on toward it, never past it
      EXPECT_GT(now, 0.5f);
      left = now;
    }
    covered.push_back(1 - left / (to - from).magnitude());
  }
  EXPECT_NEAR(covered[0], covered[1], 0.03f);
  EXPECT_NEAR(covered[0], 1 - std::exp(-1.0f), 0.05f);
}

// The next stage's framing starts where the move to the next arena left the camera: it does
// not jump back to where the last stage's fight was framed.
TEST_F(StageCameraTest, TheNextStagesFramingGlidesOnFromTheNextArena) {
  match_->results.BeginRound();
  Place(-15, -8, -12, -8);
  Seconds(3);
  match_->results.EndGame();  // the stage is cleared; the move carries the camera on
  const Vector3 next = match_->Basis[1]->transform()->Find("CameraPos")->position();
  camera_->transform()->SetPosition(next);
  Frames(1);
  match_->arenas.Enter(2);
  base_ = match_->currentbase->transform()->position().x;
  match_->results.BeginRound();
  Place(-15, -8, -12, -8);
  Frames(1);
  EXPECT_LT((At() - next).magnitude(), 2);
  Seconds(3);
  ExpectInView(match_->GeneratedRobot);
  ExpectInView(match_->GeneratedAI[0]);
}

TEST_F(StageCameraTest, AClearedStageCarriesTheCameraToTheNextArenaThenStartsIt) {
  int started = 0;
  GameplayManager::OnStageStarted.Add([&] { ++started; });
  levels_->myCurrentStage = 2;
  match_->results.BeginRound();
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
  EXPECT_TRUE(match_->isGameStarted());
  camera_->FixedUpdate();
  EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace ra::game
