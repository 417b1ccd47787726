// The level table and the campaign's progression: rows and boundaries, wake and start, the
// level events in their order, clearing pays, and the level jump.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PrintLevelTable.h"
#include "game/match/GameplayManager.h"
#include "game/state/GameManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ra::game {
namespace {

using Row = LevelManager::LevelInfo;

// The managers are made but not started, as the constructor runs no frame. Start reads the saved
// level again, so a level saved before a test's first frame replaces the one in play.
class LevelManagerTest : public test::GameFixture {
 protected:
  // The managers as the main scene holds them: game state, match manager, then levels.
  LevelManagerTest() {
    state_ =
        Make<GameManager>("GameManager", [](GameManager& gm) { gm.catalogue = "catalogue.json"; });
    match_ = Make<GameplayManager>("GameplayManager");
    levels_ = Make<LevelManager>("LevelManager");
  }
  GameManager* state_;
  GameplayManager* match_;
  LevelManager* levels_;
};

TEST_F(LevelManagerTest, TheTableHasItsRowsAndItsBoundaries) {
  ASSERT_EQ(levels_->allLevelsD.size(), 100u);
  EXPECT_EQ(levels_->allLevelsD.at(1), Row(1, 1, 3, 3, 4, 1, 1, 1));
  EXPECT_EQ(levels_->allLevelsD.at(100), Row(100, 5, 12, 10, 12, 7, 7, 7));
  struct Case {
    int level, stages, enemies;
  };
  // The rows stand on both sides of the early steps: stages rise at 10, 15, 20 and 25, enemies at
  // 14 and 21. Level 250 lies past the table and plays as row 100.
  const std::vector<Case> cases = {
      {9, 1, 1},  {10, 2, 1}, {13, 2, 1}, {14, 2, 2}, {15, 3, 2},  {19, 3, 2},  {20, 4, 2},
      {21, 4, 3}, {24, 4, 3}, {25, 5, 3}, {99, 5, 7}, {100, 5, 7}, {250, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(levels_->getStagesForLevel(c.level), c.stages);
    levels_->myCurrentLevel = c.level;
    const Row row = levels_->getCurrentLevelInfo();
    EXPECT_EQ(row.NoOfStages, c.stages);
    EXPECT_EQ(row.numberOfEnemies, c.enemies);
    EXPECT_EQ(log_.Count("mylevel" + std::to_string(c.level)), 1);
  }
  levels_->myCurrentLevel = 250;
  EXPECT_EQ(levels_->getCurrentLevelInfo(), levels_->allLevelsD.at(100));
  for (const auto& [level, row] : levels_->allLevelsD) {
    SCOPED_TRACE(level);
    EXPECT_EQ(row.level, level);
    EXPECT_EQ(row.deviation, row.numberOfEnemies);
    EXPECT_EQ(row.numberOfEnemies, row.deviationToNumberOfEnemies);
    // Row 1 has 3 bodies and 4 wheels, so this equality does not hold for the whole table.
    if (level >= 10) {
      EXPECT_EQ(row.bodiesUsed, row.wheelsUsed);
    }
    // Level 1 has no row before it, and at(0) would throw.
    if (level > 1) {
      EXPECT_GE(row.NoOfStages, levels_->allLevelsD.at(level - 1).NoOfStages);
    }
  }
  EXPECT_FALSE(log_.HasErrors());
}

// The lookup falls back to one stage, as for level 1, and the warning names the number that was
// asked for.
TEST_F(LevelManagerTest, ALevelBelowOnePlaysAsLevelOneWithAWarning) {
  for (int level : {0, -3}) {
    SCOPED_TRACE(level);
    log_.Clear();
    EXPECT_EQ(levels_->getStagesForLevel(level), 1);
    EXPECT_TRUE(log_.Contains("level " + std::to_string(level) + " has no row"));
  }
}

TEST_F(LevelManagerTest, WakeReadsTheSavedLevelAndPublishesOneInstance) {
  EXPECT_EQ(LevelManager::instance.get(), levels_);
  EXPECT_EQ(levels_->myCurrentLevel, 1);  // the first-run default
  EXPECT_EQ(levels_->myCurrentStage, 1);

  // Saved after the first manager was made, so the first still holds 1 while the copy reads 37 at
  // once. The frame below then does two things: the copy is removed, and the first manager starts
  // and takes 37 as well.
  PlayerPrefs::SetInt("CurrentLevel", 37);
  LevelManager* second = Make<LevelManager>("LevelManager (copy)");
  EXPECT_EQ(second->myCurrentLevel, 37);
  Ref<GameObject> copy(second->gameObject());
  Frames(1);
  EXPECT_FALSE(copy) << "a second copy removes its own object";
  EXPECT_EQ(LevelManager::instance.get(), levels_);
  EXPECT_EQ(levels_->myCurrentLevel, 37) << "start reads the saved level again";
}

TEST_F(LevelManagerTest, AMissingSavedLevelReadsAsOne) {
  PlayerPrefs::DeleteKey("CurrentLevel");
  LevelManager* fresh = Make<LevelManager>("Fresh");
  EXPECT_EQ(fresh->myCurrentLevel, 1);
}

// The stage starts at 1, so two stage starts give 3. A game start moves neither stage nor level,
// and a disabled manager no longer counts.
TEST_F(LevelManagerTest, StageStartsAdvanceTheStageWhileEnabled) {
  GameplayManager::OnStageStarted.Raise();
  GameplayManager::OnStageStarted.Raise();
  GameplayManager::OnGameStarted.Raise();  // StartNextLevel: no effect
  EXPECT_EQ(levels_->myCurrentStage, 3);
  EXPECT_EQ(levels_->myCurrentLevel, 1);
  levels_->SetEnabled(false);
  GameplayManager::OnStageStarted.Raise();
  EXPECT_EQ(levels_->myCurrentStage, 3);
}

TEST_F(LevelManagerTest, ClearingPaysAMultipleOfTheLevelThenRaisesTheEvent) {
  levels_->myCurrentLevel = 7;
  int raised = 0;
  int balanceSeen = 0;
  LevelManager::OnLevelCleared.Add([&] {
    ++raised;
    balanceSeen = PlayerPrefs::GetInt("Diamonds");
  });
  std::set<int> paid;
  // Each clear pays the level times a whole number from 0 to 9. If the ten amounts are equally
  // likely, a given one is missing after 200 clears with a chance of 0.9 to the power 200, under
  // one in a billion.
  for (int i = 0; i < 200; ++i) {
    const int before = PlayerPrefs::GetInt("Diamonds");
    levels_->ClearLevel();
    const int gained = PlayerPrefs::GetInt("Diamonds") - before;
    EXPECT_EQ(gained % 7, 0) << gained;
    EXPECT_EQ(balanceSeen, before + gained) << "paid before the handlers run";
    paid.insert(gained);
  }
  EXPECT_EQ(raised, 200);
  EXPECT_EQ(paid, (std::set<int>{0, 7, 14, 21, 28, 35, 42, 49, 56, 63}));
  EXPECT_TRUE(levels_->isLevelCleared);
  EXPECT_EQ(levels_->myCurrentLevel, 7) << "clearing does not advance the level";
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 1);
}

// A level far past the campaign (a jump, edited saved progress) pays at most up to the top of
// the balance, and one below 1 pays as level 1: a clear never takes diamonds.
TEST_F(LevelManagerTest, ClearingAnOutOfRangeLevelNeverWrapsOrSpends) {
  struct Case {
    int level, from, paysAs;
  };
  // INT_MAX / 9 + 1 is the lowest level whose ninefold pay overflows: 238609294 * 9 is 2147483646,
  // one below INT_MAX, and the next level gives 2147483655. The third row starts 5 below the top,
  // so the sum would overflow too.
  const Case cases[] = {
      {INT_MAX, 100, INT_MAX},
      {INT_MAX / 9 + 1, 0, INT_MAX / 9 + 1},
      {INT_MAX / 2, INT_MAX - 5, INT_MAX / 2},
      {0, 50, 1},
      {-40, 50, 1},
      {INT_MIN, 50, 1},
  };
  for (const Case& c : cases) {
    levels_->myCurrentLevel = c.level;
    PlayerPrefs::SetInt("Diamonds", c.from);
    for (int i = 0; i < 30; ++i) {
      const int before = PlayerPrefs::GetInt("Diamonds");
      levels_->ClearLevel();
      const int after = PlayerPrefs::GetInt("Diamonds");
      ASSERT_GE(after, before) << "level " << c.level << ", clear " << i;
      // A pay cut off at the top need not be a multiple: from INT_MAX - 5 the gain is 5.
      EXPECT_TRUE(after == INT_MAX || (after - before) % c.paysAs == 0)
          << "level " << c.level << " paid " << after - before;
    }
    // Thirty clears fill the balance for the huge levels: the smallest needs factors that add up
    // to 9. A level below 1 pays at most 9 a clear, so from 50 it ends at 320 or less.
    if (c.level > 0)
      EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), INT_MAX) << "level " << c.level;
    else
      EXPECT_LE(PlayerPrefs::GetInt("Diamonds"), c.from + 30 * 9) << "level " << c.level;
  }
}

TEST_F(LevelManagerTest, FailureHandlersStillSeeTheLevelAsNotFailed) {
  std::vector<bool> seen;
  // Each handler call adds one entry, so the vector's length also shows that the retry does not
  // raise the failure again.
  LevelManager::OnLevelFailed.Add([&] { seen.push_back(levels_->isLevelFailed()); });
  match_->GameOver();  // the level fails as the match fails it: LevelFaield, then the phase
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_TRUE(levels_->isLevelFailed());
  EXPECT_FALSE(state_->isLevelCleared());

  LevelManager::OnLevelReloaded.Add([&] { seen.push_back(levels_->isLevelFailed()); });
  levels_->ReloadThisLevel();
  EXPECT_EQ(seen, (std::vector<bool>{false, false})) << "a retry clears the flag first";
}

// The level goes 1, 2, 3 in memory while the saved level stays at 1. A manager made later reads
// the saved one, so the caller has to save the new level or it is lost.
TEST_F(LevelManagerTest, TheNextLevelIsSetBeforeItsHandlersRun) {
  std::vector<int> seen;
  LevelManager::OnLevelLoaded.Add([&] { seen.push_back(levels_->myCurrentLevel); });
  levels_->LoadNextLevel();
  levels_->LoadNextLevel();
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 1) << "the caller advances the saved level";
}

TEST_F(LevelManagerTest, AJumpTakesEffectAtTheNextWakeOnly) {
  // Without this frame the managers would first start in Frames(2) below, and start would read the
  // jumped level 30 from the saved progress.
  Frames(1);  // the game is running: every manager has started
  levels_->LevelJump = 30;
  levels_->GoToLevel();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 30);
  EXPECT_EQ(levels_->myCurrentLevel, 1);
  Frames(2);
  EXPECT_EQ(levels_->myCurrentLevel, 1) << "the running game keeps its level";

  Destroy(levels_->gameObject());
  Frames(1);
  LevelManager* next = Make<LevelManager>("LevelManager");
  EXPECT_EQ(next->myCurrentLevel, 30);

  log_.Clear();
  next->LevelJump = 0;
  next->GoToLevel();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 30) << "no level 0 is saved";
  EXPECT_TRUE(log_.Contains("LevelJump is 0"));
}

TEST_F(LevelManagerTest, ACopyFromAReloadedSceneLeavesTheLevelLabelsToTheLevelPlayed) {
  Frames(1);
  Text* label = Make<Text>("LevelPlace");
  // The label is attached after the managers have started, so its text comes from the copy being
  // made. The copy reads 30 for itself, yet the label shows the published instance's 1.
  match_->LevelPlaces = {label};
  PlayerPrefs::SetInt("CurrentLevel", 30);  // a jump, saved for the next start
  Make<LevelManager>("LevelManager (reloaded)");
  EXPECT_EQ(levels_->myCurrentLevel, 1);
  EXPECT_EQ(label->text, "LEVEL 1");
}

// Runs without a fixture, so the table can be printed with no managers made. Index n of the vector
// is level n + 1.
TEST(PrintLevelTableTest, OneLineALevelInFieldOrder) {
  std::ostringstream out;
  PrintLevelTable(out);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[0],
            "level=1 NoOfStages=1 bodiesUsed=3 weaponsUsed=3 wheelsUsed=4 deviation=1 "
            "numberOfEnemies=1 deviationToNumberOfEnemies=1");
  EXPECT_EQ(lines[13],
            "level=14 NoOfStages=2 bodiesUsed=3 weaponsUsed=3 wheelsUsed=3 deviation=2 "
            "numberOfEnemies=2 deviationToNumberOfEnemies=2");
  EXPECT_EQ(lines[99],
            "level=100 NoOfStages=5 bodiesUsed=12 weaponsUsed=10 wheelsUsed=12 deviation=7 "
            "numberOfEnemies=7 deviationToNumberOfEnemies=7");
}

}  // namespace
}  // namespace ra::game
