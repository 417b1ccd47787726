// A single-player game as the match manager starts it and moves it on: the arenas, the player's
// robot from the saved selections with its health raised for the level, the waves of computer
// robots drawn within the level's row, and the next stage on the next arena.
//
// The catalogue's records are numbered by what they give a robot: body k has 100·k health
// (a robot starts with twice its body's), weapon k does k damage, wheels k have speed k.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "game/RobotFixture.h"
#include "game/levels/LevelManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"
#include "platform/physics/Collider.h"
#include "support/AnalyticsEvents.h"
#include "support/ReadFile.h"

namespace ra::game {
namespace {

// Runs single-player games against a small arena and a catalogue whose numbers can be read back
// from the finished robots. The constructor saves the selections and fills the catalogue, then
// Play() saves the level, makes the two managers and starts the game. The tests read the arenas,
// the player's robot and the computer robots from the match manager, and move the game on through
// it or through the level manager. Destroyed objects are checked after a step has run, using
// references copied beforehand.
class MatchStartTest : public test::RobotFixture {
 protected:
  // Caps the body numbers a computer robot can be built from, so the health bound in the first
  // test is limited by it too.
  static constexpr int kParts = 8;

  MatchStartTest() {
    WriteArena();
    // The preferences are written before GameManager is made, so it finds the saved selections
    // when it wakes.
    PlayerPrefs::SetInt("isFirstTime", 1);
    PlayerPrefs::SetInt("BodySelected", 2);
    PlayerPrefs::SetInt("WeaponSelected", 3);
    PlayerPrefs::SetInt("WheelSelected", 1);
    state_ = Make<GameManager>("GameManager");
    for (int k = 1; k <= kParts; ++k) {
      // Starts from the fixture's record and changes just the number and the one value under test,
      // so the remaining fields stay usable for building a robot.
      RobotBody b = body_;
      b.index = k;
      b.BodyHealth = 100 * k;
      state_->AllBodies.push_back(b);
      RobotWeapons w = weapon_;
      w.index = k;
      w.Damage = k;
      state_->AllWeapons.push_back(w);
      RobotWheels h = wheels_;
      h.index = k;
      h.speed = static_cast<float>(k);
      state_->AllWheels.push_back(h);
    }
  }

  // Can be called again within a test once the previous managers, robots and arenas are destroyed.
  // The level is saved before LevelManager is made, and one step passes before StartGame() so that
  // both managers are running by then.
  void Play(int level) {
    PlayerPrefs::SetInt("CurrentLevel", level);
    match_ = Make<GameplayManager>(
        "GameplayManager", [](GameplayManager& m) { m.basePrefab = {Prefab::Load("Arena")}; });
    levels_ = Make<LevelManager>("LevelManager");
    Steps(1);
    match_->StartGame();
  }

  RobotController* Player() const {
    return match_->GeneratedRobot->GetComponent<RobotController>();
  }
  // Looks the robot up afresh on each call, because a new game or stage replaces the wave. The
  // index is not checked, so it must be below GeneratedAI.size().
  RobotController* Cpu(std::size_t i) const {
    return match_->GeneratedAI[i]->GetComponent<RobotController>();
  }

  GameManager* state_ = nullptr;
  GameplayManager* match_ = nullptr;
  LevelManager* levels_ = nullptr;
};

TEST_F(MatchStartTest, TheFirstStageFollowsTheLevelsRow) {
  struct Case {
    int level, stages, fewest, most;
  };
  for (const Case c : {Case{1, 1, 1, 2}, Case{20, 4, 2, 4}, Case{60, 5, 5, 5}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    log_.Clear();
    Play(c.level);
    const int count = static_cast<int>(match_->GeneratedAI.size());
    EXPECT_EQ(static_cast<int>(match_->Basis.size()), c.stages);
    EXPECT_EQ(log_.Count("Sawpnming"), c.stages - 1);
    EXPECT_GE(count, c.fewest);
    EXPECT_LE(count, c.most);
    EXPECT_EQ(log_.Count(Str("Total bots", count)), 1);
    EXPECT_EQ(log_.Count("total count100"), 1);
    EXPECT_TRUE(match_->isGameStarted());
    EXPECT_EQ(match_->currentLevelInfo.level, c.level);

    // The player's robot: body 2, weapon 3, wheels 1, at "PlayerPos", health raised by the
    // robot count and the stage count where they are above 1.
    GameObject* player = match_->GeneratedRobot.get();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(LayerMask::LayerToName(player->layer), "Player");
    EXPECT_EQ(Player()->myType, RobotControllerType::PLAYER);
    const float factor = (count >= 2 ? count : 1) * (c.stages >= 2 ? c.stages : 1);
    EXPECT_FLOAT_EQ(Player()->Health(), 400 * factor);
    EXPECT_FLOAT_EQ(Player()->myStats.Damage, 3);
    EXPECT_FLOAT_EQ(Player()->myStats.Speed, 1);
    const Vector3 playerPos = match_->currentbase->transform()->Find("PlayerPos")->position();
    EXPECT_LT((player->transform()->position() - playerPos).magnitude(), 0.5f);

    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(testing::Message() << "robot " << i);
      RobotController* cpu = Cpu(static_cast<std::size_t>(i));
      EXPECT_EQ(cpu->gameObject()->tag, "CPU");
      EXPECT_EQ(LayerMask::LayerToName(cpu->gameObject()->layer), "CPU");
      EXPECT_EQ(cpu->myType, RobotControllerType::CPU);
      EXPECT_EQ(cpu->otherPlayer.get(), player->transform());
      const Vector3 at = match_->currentbase->transform()->Find(Str("AIPos", i))->position();
      EXPECT_LT((cpu->transform()->position() - at).magnitude(), 0.5f);
      // 0.3 to 0.8 of the built health, built from body numbers 1 .. used + deviation - 1.
      const LevelManager::LevelInfo& info = match_->currentLevelInfo;
      const int most = std::min(info.bodiesUsed + info.deviation - 1, kParts);
      EXPECT_GE(cpu->Health(), 0.3f * 200 - 1e-3f);
      EXPECT_LE(cpu->Health(), 0.8f * 200 * most + 1e-3f);
    }

    const auto events = ra::test::AnalyticsEvents();
    ASSERT_FALSE(events.empty());
    const nlohmann::json& last = events.back();
    EXPECT_EQ(last["event"], "progression");
    EXPECT_EQ(last["status"], "Start");
    EXPECT_EQ(last["name"], std::to_string(c.level));
    EXPECT_EQ(last["score"], static_cast<int>(Player()->Health()));

    Destroy(match_->gameObject());
    Destroy(levels_->gameObject());
    Destroy(match_->GeneratedRobot);
    for (const auto& r : match_->GeneratedAI) Destroy(r);
    for (const auto& a : match_->Basis) Destroy(a);
    Steps(1);
  }
}

TEST_F(MatchStartTest, ComputerRobotsDrawTheirPartsWithinTheRow) {
  // Level 1: weapons 1..3, wheels 1..4.
  std::map<int, int> wheels;
  // This first game is not counted: the loop starts a new one before it reads any robot.
  Play(1);
  for (int game = 0; game < 40; ++game) {
    match_->StartGame();
    for (std::size_t i = 0; i < match_->GeneratedAI.size(); ++i) {
      RobotController* cpu = Cpu(i);
      // Wheels k have speed k, so the whole-number speed is the wheel number and the map counts
      // how often each was drawn.
      ++wheels[static_cast<int>(cpu->myStats.Speed)];
      EXPECT_GE(cpu->myStats.Damage, 1);
      EXPECT_LE(cpu->myStats.Damage, 3);
    }
    // Lets the robots of the previous game disappear, so that the count at the end sees just the
    // last wave and the player.
    Steps(1);
  }
  // The map is ordered, so its first and last keys are the lowest and highest wheels drawn. This
  // checks that both ends of 1..4 are reached as well as never passed. If the four were equally
  // likely, 40 draws would miss a given end about once in 100,000 runs.
  EXPECT_EQ(wheels.begin()->first, 1);
  EXPECT_EQ(wheels.rbegin()->first, 4);
  // Each new game destroyed the robots of the one before.
  EXPECT_EQ(engine().FindObjectsOfType<RobotController>().size(), match_->GeneratedAI.size() + 1);
}

TEST_F(MatchStartTest, TheNextStageMovesThePlayerToTheNextArenaAndDrawsFromTheTopOfTheRange) {
  Play(10);  // two stages; later waves: body and weapon 3, wheels 3..5
  const float health = Player()->Health();
  std::vector<Ref<GameObject>> firstWave = match_->GeneratedAI;
  // Only the current stage's arena has its stage collider on.
  auto stageCollider = [this](std::size_t arena) {
    return match_->Basis[arena]->transform()->GetChild(0)->gameObject()->GetComponent<Collider>();
  };
  EXPECT_TRUE(stageCollider(0)->enabled());
  EXPECT_FALSE(stageCollider(1)->enabled());
  match_->StartNextStage();
  EXPECT_FALSE(stageCollider(0)->enabled());
  EXPECT_TRUE(stageCollider(1)->enabled());
  EXPECT_EQ(levels_->myCurrentStage, 2);
  EXPECT_EQ(match_->currentbase, match_->Basis[1]);
  EXPECT_EQ(match_->leftWall->transform()->root(), match_->Basis[1]->transform());
  EXPECT_TRUE(match_->isGameStarted());
  EXPECT_FALSE(match_->isStageCleared());
  const Vector3 playerPos = match_->Basis[1]->transform()->Find("PlayerPos")->position();
  EXPECT_LT((match_->GeneratedRobot->transform()->position() - playerPos).magnitude(), 0.01f);
  EXPECT_FLOAT_EQ(Player()->Health(), health);
  Steps(1);
  for (const auto& old : firstWave) EXPECT_FALSE(old);
  ASSERT_GE(match_->GeneratedAI.size(), 1u);
  for (std::size_t i = 0; i < match_->GeneratedAI.size(); ++i) {
    RobotController* cpu = Cpu(i);
    EXPECT_FLOAT_EQ(cpu->Health(), 600);  // body 3, not scaled
    EXPECT_FLOAT_EQ(cpu->myStats.Damage, 3);
    EXPECT_GE(cpu->myStats.Speed, 3);
    EXPECT_LE(cpu->myStats.Speed, 5);
    const Vector3 at = match_->Basis[1]->transform()->Find(Str("AIPos", i))->position();
    EXPECT_LT((cpu->transform()->position() - at).magnitude(), 0.5f);
  }
}

TEST_F(MatchStartTest, NextLevelAndRetryRebuildTheArenasAndStartAgain) {
  Play(9);
  Ref<GameObject> oldArena = match_->Basis[0];
  Ref<GameObject> oldRobot = match_->GeneratedRobot;
  int started = 0;
  GameplayManager::OnGameStarted.Add([&] { ++started; });
  levels_->myCurrentStage = 3;
  levels_->LoadNextLevel();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(levels_->myCurrentStage, 1);
  EXPECT_EQ(match_->Basis.size(), 2u);  // level 10
  Steps(1);
  EXPECT_FALSE(oldArena);
  EXPECT_FALSE(oldRobot);
  EXPECT_EQ(match_->currentLevelInfo.level, 10);

  levels_->LevelFaield();
  levels_->ReloadThisLevel();
  EXPECT_EQ(started, 2);
  EXPECT_FALSE(levels_->isLevelFailed());
  EXPECT_EQ(match_->currentLevelInfo.level, 10);
}

// The last level's robots go at the end of the frame that starts the next one, and a physics
// step can run before that (a frame of two steps): the old player's robot, standing where the
// next level's arena has its kill zone, went there and failed the attempt that had just begun.
// Only the current round's robots count.
TEST_F(MatchStartTest, ARobotOfTheLastLevelEndingInTheNextLevelsKillZoneFailsNothing) {
  nlohmann::json lava =
      nlohmann::json::parse(ra::test::ReadFile(content_.path() / "prefabs/Arena.json"));
  lava["name"] = "LavaArena";
  lava["children"].push_back(nlohmann::json::parse(R"({"name": "Lava", "layer": "destroyer",
      "transform": {"position": [0, 1, 9]},
      "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}]})"));
  Write("prefabs/LavaArena.json", lava.dump());
  Play(9);
  for (std::size_t i = 0; i < match_->GeneratedAI.size(); ++i) Cpu(i)->SetHealth(0);
  ASSERT_TRUE(match_->isLevelCleared());
  Ref<GameObject> old = match_->GeneratedRobot;
  old->transform()->SetPosition({0, 1, 9});  // where the fight ended

  int ended = 0;
  GameplayManager::OnGameEnded.Add([&] { ++ended; });
  match_->basePrefab = {Prefab::Load("LavaArena")};
  levels_->LoadNextLevel();
  ASSERT_TRUE(old) << "only queued for destruction";
  Steps(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(
      log_.Count(
          "GameplayManager: robot 'Generated Robot' is not of this round; its end decides nothing"),
      1)
      << "the old robot went in the kill zone";
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(levels_->isLevelFailed());
  EXPECT_TRUE(match_->isGameStarted());
  EXPECT_EQ(match_->currentLevelInfo.level, 10);
  EXPECT_TRUE(match_->GeneratedRobot && match_->GeneratedRobot->activeSelf());
  EXPECT_EQ(ra::test::AnalyticsEvents("progression").back()["status"], "Start");
}

TEST_F(MatchStartTest, LeavingASinglePlayerGameClearsTheFieldAndBuildsFreshArenas) {
  Play(10);
  GameObject* menu = GameObject::Create("Menu");
  menu->SetActive(false);
  match_->objToEnableOnLeave = {menu};
  levels_->myCurrentStage = 2;
  Ref<GameObject> robot = match_->GeneratedRobot;
  std::vector<Ref<GameObject>> wave = match_->GeneratedAI;
  std::vector<Ref<GameObject>> arenas = match_->Basis;
  int left = 0;
  GameplayManager::onGameLeave.Add([&] { ++left; });
  match_->LeaveGame();
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_FALSE(match_->isGameStarted());
  EXPECT_EQ(levels_->myCurrentStage, 1);
  ASSERT_EQ(match_->Basis.size(), 2u);
  Steps(1);
  EXPECT_FALSE(robot);
  for (const auto& r : wave) EXPECT_FALSE(r);
  for (const auto& a : arenas) EXPECT_FALSE(a);
  for (const auto& a : match_->Basis) EXPECT_TRUE(a);
}

}  // namespace
}  // namespace ra::game
