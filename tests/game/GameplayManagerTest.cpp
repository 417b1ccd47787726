// The match manager: the diamond balance's single writer (saved balance, round total, analytics,
// label); the arenas of a level; the stage and level results and their events; the labels.

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/MatchFixture.h"
#include "game/match/GameplayManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "support/AnalyticsEvents.h"

namespace ra::game {
namespace {

using AddDiamondsTest = test::GameFixture;
using ra::test::AnalyticsEvents;

// The saved balance is held between 0 and the int maximum, while the round total takes the raw
// amount: 10 with -30 saves 0, yet the total goes from 7 to -23.
TEST_F(AddDiamondsTest, EachChangeMovesBalanceAndRoundTotalAndIsReportedUnlessZero) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int balance, amount, after;
    const char* flow;  // null: no event
    // The size of the change asked for, not the part that fitted: 10 with -30 reports 30. It is a
    // double because minus kMin is one more than an int can hold.
    double reported;
  };
  const std::vector<Case> cases = {
      {500, 0, 500, nullptr, 0},
      {500, -150, 350, "Sink", 150},
      {500, 4, 504, "Source", 4},
      {10, -30, 0, "Sink", 30},  // a balance below 0 could not be read back
      {kMax - 5, 20000, kMax, "Source", 20000},
      {5, kMin, 0, "Sink", -static_cast<double>(kMin)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " + " << c.amount);
    // Leaves the file with this row's events alone, which the count of one below needs. Removing a
    // file that is not there yet is no error.
    std::filesystem::remove(data_.path() / "analytics.jsonl");
    GameplayManager* match = Make<GameplayManager>("GameplayManager");
    match->totalDiamondsCaughtThisRound = 7;
    PlayerPrefs::SetInt("Diamonds", c.balance);
    match->AddDiamonds(c.amount);
    EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), c.after);
    EXPECT_EQ(match->totalDiamondsCaughtThisRound, 7 + c.amount);
    const auto events = AnalyticsEvents();
    if (!c.flow) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0]["event"], "resource");
      EXPECT_EQ(events[0]["flow"], c.flow);
      EXPECT_EQ(events[0]["currency"], "Diamonds");
      EXPECT_EQ(events[0]["amount"], c.reported);
      EXPECT_EQ(events[0]["itemType"], "Gem");
      EXPECT_EQ(events[0]["itemId"], "");
    }
    Destroy(match->gameObject());
    Frames(1);
  }
}

// A level table and a match manager on the test arena, for the level in the saved progress.
class MatchFlowTest : public test::MatchFixture {
 protected:
  MatchFlowTest() { WriteArena(); }

  // The saved level goes in first because LevelManager reads it as it is made and again as it
  // starts. A test that plays more than once destroys both managers in between, since a second
  // LevelManager beside a live one removes itself.
  void Play(int level) {
    PlayerPrefs::SetInt("CurrentLevel", level);
    match_ = Make<GameplayManager>("GameplayManager", [this](GameplayManager& m) {
      m.basePrefab = {Prefab::Load("Arena")};
      m.levelText = label_;
      m.Diamonds = diamonds_;
      m.LevelPlaces = {place_};
      m.joyStickCanvas = joystickCanvas_;
    });
    levels_ = Make<LevelManager>("LevelManager");
    Frames(1);  // both start: the arenas are built
  }

  // Stands in for a stage's wave: n active robots.
  void Wave(int n) {
    // Bare objects are enough, as the stage check goes by whether a robot is active and still
    // exists.
    std::vector<Ref<GameObject>> wave;
    for (int i = 0; i < n; ++i) wave.push_back(GameObject::Create("cpu"));
    match_->waves.TakeComputerRobots(std::move(wave));
  }

  Text* NewLabel(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }

  Text* label_ = NewLabel("levelText");
  Text* diamonds_ = NewLabel("Diamonds");
  Text* place_ = NewLabel("LevelPlace");
  GameObject* joystickCanvas_ = GameObject::Create("JoystickCanvas");
  GameplayManager* match_ = nullptr;
  LevelManager* levels_ = nullptr;
};

TEST_F(MatchFlowTest, ALevelGetsOneArenaPerStageInARowSixtyApart) {
  struct Case {
    int level, stages;
  };
  for (const Case c : {Case{1, 1}, Case{10, 2}, Case{20, 4}, Case{60, 5}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    log_.Clear();
    Play(c.level);
    ASSERT_EQ(match_->Basis.size(), static_cast<std::size_t>(c.stages));
    // The first arena logs no spawn line, so level 20 with its 4 stages gives 3. The text is
    // matched as the code spells it.
    EXPECT_EQ(log_.Count("Sawpnming"), c.stages - 1);
    EXPECT_EQ(match_->currentbase, match_->Basis[0]);
    // The row may run either way along x, so the signed step is read from the second arena and
    // just its size is fixed. With step -60 the fourth arena stands at -180. A level of one stage
    // has no second arena, and 60 lets the size check pass.
    const float step = c.stages > 1 ? match_->Basis[1]->transform()->position().x : 60;
    EXPECT_EQ(std::fabs(step), 60.0f);
    for (int i = 0; i < c.stages; ++i) {
      EXPECT_EQ(match_->Basis[i]->transform()->position(), (Vector3{step * i, 0, 0}));
      EXPECT_EQ(match_->Basis[i]->name, "Arena");
    }
    ASSERT_TRUE(match_->leftWall);
    EXPECT_EQ(match_->leftWall->name, "leftdoor");
    EXPECT_EQ(match_->rightWall->name, "rightdoor");
    // The arenas share one name, so the root is compared to show that the doors are those of the
    // first arena.
    EXPECT_EQ(match_->leftWall->transform()->root(), match_->Basis[0]->transform());
    EXPECT_EQ(label_->text, "LEVEL " + std::to_string(c.level));
    EXPECT_EQ(place_->text, label_->text);
    // Basis is still read after its manager is handed to Destroy, so the manager has to last until
    // the frame below.
    for (GameObject* g : {match_->gameObject(), levels_->gameObject()}) Destroy(g);
    for (const auto& arena : match_->Basis) Destroy(arena);
    Frames(1);
  }
}

TEST_F(MatchFlowTest, TheDiamondLabelShowsTheSavedBalance) {
  PlayerPrefs::SetInt("Diamonds", 321);
  Play(1);
  EXPECT_EQ(diamonds_->text, "321");
  match_->AddDiamonds(0);
  EXPECT_EQ(diamonds_->text, "321");
  match_->AddDiamonds(-21);
  EXPECT_EQ(diamonds_->text, "300");
}

TEST_F(MatchFlowTest, OnlyTheLastRobotOfAStageClearsIt) {
  Play(10);  // two stages
  // No game start is raised here, so the round and the level row are set by hand. The row's two
  // stages make the first one a stage to clear and not the end of the level.
  match_->results.BeginRound();
  match_->currentLevelInfo = levels_->getCurrentLevelInfo();
  bool startedInHandler = false;
  int cleared = 0;
  // The handler samples the flag during the event: it is still true there and false once
  // checkForStageClear returns, so the round is ended after the handlers have run.
  GameplayManager::OnStageCleared.Add([&] {
    ++cleared;
    startedInHandler = match_->isGameStarted();
  });
  Wave(2);
  match_->GeneratedAI[0]->SetActive(false);
  match_->checkForStageClear();
  // Both lines are logged while a robot is still standing, so they are no sign of a cleared stage.
  EXPECT_EQ(log_.Count("Stage Clearewd "), 1);
  EXPECT_EQ(log_.Count("Stage1 info 2"), 1);
  EXPECT_EQ(cleared, 0);
  EXPECT_TRUE(match_->isGameStarted());

  Destroy(match_->GeneratedAI[1]);  // a destroyed robot counts as gone too
  Frames(1);
  match_->checkForStageClear();
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(startedInHandler);
  EXPECT_FALSE(match_->isGameStarted());
  EXPECT_TRUE(match_->isStageCleared());
  EXPECT_FALSE(match_->isLevelCleared());
  EXPECT_FALSE(levels_->isLevelCleared);
}

// Level 7 has a single stage, so emptying it raises the level event and no stage event.
TEST_F(MatchFlowTest, TheLastStageEmptiedClearsTheLevel) {
  Play(7);
  match_->currentLevelInfo = levels_->getCurrentLevelInfo();
  match_->results.BeginRound();
  int stageCleared = 0, levelCleared = 0;
  bool clearedInHandler = false;
  GameplayManager::OnStageCleared.Add([&] { ++stageCleared; });
  LevelManager::OnLevelCleared.Add([&] {
    ++levelCleared;
    clearedInHandler = GameManager::isLevelCleared();
  });
  PlayerPrefs::SetInt("Diamonds", 0);
  Wave(1);
  match_->GeneratedAI[0]->SetActive(false);
  match_->checkForStageClear();
  EXPECT_EQ(stageCleared, 0);
  EXPECT_EQ(levelCleared, 1);
  EXPECT_TRUE(clearedInHandler) << "the game state sees the level cleared before its handlers";
  EXPECT_TRUE(match_->isLevelCleared());
  EXPECT_TRUE(levels_->isLevelCleared);
  EXPECT_EQ(log_.Count("Level Cleared"), 1);
  // A clear pays the level times a whole number, which can be 0, so the check is for a multiple of
  // 7 and not for a gain.
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds") % 7, 0);
  const auto events = AnalyticsEvents("progression");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["status"], "Complete");
  EXPECT_EQ(events[0]["name"], "7");
}

TEST_F(MatchFlowTest, GameOverFailsTheLevelAndEndsTheGame) {
  Play(3);
  match_->results.BeginRound();
  int failed = 0, ended = 0;
  // Starts as true so that the false expected below can come just from the handler having run.
  bool failedFlagInHandler = true;
  LevelManager::OnLevelFailed.Add([&] {
    ++failed;
    failedFlagInHandler = levels_->isLevelFailed();
  });
  GameplayManager::OnGameEnded.Add([&] { ++ended; });
  match_->GameOver();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(failedFlagInHandler);
  EXPECT_TRUE(levels_->isLevelFailed());
  EXPECT_TRUE(match_->isGameStarted());  // the robots are held by isLevelFailed instead
  EXPECT_FALSE(joystickCanvas_->activeSelf());
  const auto events = AnalyticsEvents("progression");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["status"], "Fail");
  EXPECT_EQ(events[0]["name"], "3");
}

TEST_F(MatchFlowTest, ALevelIsEitherFailedOrClearedNeverBoth) {
  // Added once, outside the loop: handlers added on each pass would count an event twice in the
  // second. The counters are reset instead.
  int failed = 0, cleared = 0;
  LevelManager::OnLevelFailed.Add([&] { ++failed; });
  LevelManager::OnLevelCleared.Add([&] { ++cleared; });
  // Which goes first in the contact (or the fall): the player's robot or the last computer robot.
  for (const bool playerFirst : {true, false}) {
    SCOPED_TRACE(playerFirst ? "the player's robot first" : "the last computer robot first");
    failed = cleared = 0;
    Play(7);
    match_->currentLevelInfo = levels_->getCurrentLevelInfo();
    match_->results.BeginRound();
    PlayerPrefs::SetInt("Diamonds", 0);
    Wave(1);
    auto lastRobotGoes = [&] {
      match_->GeneratedAI[0]->SetActive(false);
      match_->checkForStageClear();
    };
    if (playerFirst) {
      // GameOver leaves isGameStarted true, so that flag cannot hold back the clear that follows;
      // the failure already recorded has to.
      match_->GameOver();
      lastRobotGoes();
      EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 0) << "a lost level pays nothing";
    } else {
      lastRobotGoes();
      match_->GameOver();
    }
    EXPECT_EQ(failed, playerFirst ? 1 : 0);
    EXPECT_EQ(cleared, playerFirst ? 0 : 1);
    const auto events = AnalyticsEvents("progression");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], playerFirst ? "Fail" : "Complete");
    std::filesystem::remove(data_.path() / "analytics.jsonl");
    Destroy(match_->gameObject());
    Destroy(levels_->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace ra::game
