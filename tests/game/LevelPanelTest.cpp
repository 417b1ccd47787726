// The stage bar and the result panel as the player sees them: which indicators and joins show
// for a level, which fill as stages are cleared, and which result view and buttons come up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/MatchFixture.h"
#include "game/levels/LevelClearPanel.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelPanel.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Image.h"

namespace ra::game {
namespace {

// Fixture for the stage bar. It builds five indicators with the parts the panel switches; a test
// then picks a level with AtLevel, updates the bar by a direct call or an event, and compares the
// string from Bar().
class LevelPanelTest : public test::MatchFixture {
 protected:
  LevelPanelTest() {
    for (int i = 0; i < 5; ++i) {
      GameObject* indicator = GameObject::Create("Stage" + std::to_string(i + 1));
      // Bar() finds these parts by the same names, so a rename has to be made in both places.
      for (const char* part : {"start", "stageBarFilled", "end"})
        GameObject::Create(part, indicator->transform())->AddComponent<Image>();
      indicators_.push_back(indicator);
    }
    panel_ = Make<LevelPanel>("LevelPanel", [this](LevelPanel& p) {
      for (GameObject* g : indicators_) p.stageGOs.push_back(g);
      // The sprites are declared further down but have default initializers, so they exist before
      // the constructor body runs.
      p.Filled = filled_;
      p.Empty = empty_;
    });
  }

  // Saves the level before a manager is created, then sets the live fields as well, because later
  // calls keep the existing manager. It does not touch the bar itself: a test still has to call
  // SetLevelBars or cause an event.
  void AtLevel(int level) {
    PlayerPrefs::SetInt("CurrentLevel", level);
    if (!LevelManager::instance) Make<LevelManager>("LevelManager");
    LevelManager::instance->myCurrentLevel = level;
    LevelManager::instance->myCurrentStage = 1;
  }

  // What each indicator shows: "-" hidden; else "[" start, "=" filled or "_" empty, "]" end.
  std::string Bar() const {
    // With one empty stage shown and four indicators hidden this gives "[_]----". A missing "]"
    // means that the end part is hidden, so three joined stages read "[_[_[_]--".
    std::string out;
    for (GameObject* g : indicators_) {
      if (!g->activeSelf()) {
        out += '-';
        continue;
      }
      auto part = [g](const char* n) { return g->transform()->Find(n)->gameObject(); };
      bool filled = part("stageBarFilled")->activeSelf();
      // Each call also checks that the sprites agree with the fill. The check is EXPECT because
      // ASSERT cannot be used in a function that returns a value.
      EXPECT_EQ(part("start")->GetComponent<Image>()->sprite, filled ? filled_ : empty_);
      out += filled ? "[=" : "[_";
      if (part("end")->activeSelf()) {
        EXPECT_EQ(part("end")->GetComponent<Image>()->sprite, filled ? filled_ : empty_);
        out += ']';
      }
    }
    return out;
  }

  std::shared_ptr<Sprite> filled_ = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> empty_ = std::make_shared<Sprite>();
  std::vector<GameObject*> indicators_;
  LevelPanel* panel_ = nullptr;
};

TEST_F(LevelPanelTest, TheBarHasOneIndicatorPerStageAndFillsStageByStage) {
  AtLevel(9);
  panel_->SetLevelBars();
  EXPECT_EQ(Bar(), "[_]----");
  LevelManager::OnLevelCleared.Raise();
  EXPECT_EQ(Bar(), "[=]----");

  AtLevel(10);
  LevelManager::instance->LoadNextLevel();  // the bar follows a level load: level 11, 2 stages
  EXPECT_EQ(Bar(), "[_][_]---");
  GameplayManager::OnStageCleared.Raise();  // stage 1 of 2
  EXPECT_EQ(Bar(), "[=][_]---");
  // The event carries no stage number, so the test moves the stage on by hand before the level
  // ends. The last stage is then filled by the level's event, not the stage's.
  LevelManager::instance->myCurrentStage = 2;
  LevelManager::OnLevelCleared.Raise();
  EXPECT_EQ(Bar(), "[=][=]---");
}

TEST_F(LevelPanelTest, ALongerLevelJoinsTheIndicatorsForTheRestOfTheRun) {
  AtLevel(14);
  panel_->SetLevelBars();
  EXPECT_EQ(Bar(), "[_][_]---");
  AtLevel(15);
  panel_->SetLevelBars();
  // Three stages: the first two ends are hidden and the third closes the bar.
  EXPECT_EQ(Bar(), "[_[_[_]--");
  AtLevel(25);
  panel_->SetLevelBars();
  EXPECT_EQ(Bar(), "[_[_[_[_[_]");
  AtLevel(10);  // two stages again: the first end stays hidden once hidden
  panel_->SetLevelBars();
  // Level 14 also has two stages but gave "[_][_]---". The difference comes from the longer levels
  // shown in between, so the order of the levels in this test matters.
  EXPECT_EQ(Bar(), "[_[_---");
  panel_->RemoveAllStageBars();
  EXPECT_EQ(Bar(), "-----");
}

// Fixture for the result panel: three hidden views under one root, with the live level at 4, so
// that a next level shows as 5 and a retry as 4.
class ResultPanelTest : public test::MatchFixture {
 protected:
  ResultPanelTest() {
    PlayerPrefs::SetInt("CurrentLevel", 4);
    Make<LevelManager>("LevelManager");
    GameObject* root = GameObject::Create("ResultPanel");
    // The root stays inactive while the panel gets its sprites and buttons, and is activated last,
    // once everything is in place.
    root->SetActive(false);
    for (const char* name : {"Single", "Win", "Lose"}) {
      GameObject* view = GameObject::Create(name, root->transform());
      view->AddComponent<Image>();
      view->SetActive(false);
      // The order fixes the indexes used below: 0 is Single, 1 is Win, 2 is Lose.
      views_.push_back(view);
    }
    auto button = [](GameObject* view, const char* name) {
      return GameObject::Create(name, view->transform())->AddComponent<Button>();
    };
    panel_ = root->AddComponent<LevelClearPanel>();
    panel_->LevelCleared = cleared_;
    panel_->LevelFailed = failed_;
    panel_->nextLevel = button(views_[0], "Next");
    panel_->Retry = button(views_[0], "Retry");
    panel_->RematchButton1 = button(views_[1], "Rematch");
    panel_->AddFriendButton1 = button(views_[1], "AddFriend");
    panel_->RematchButton2 = button(views_[2], "Rematch");
    panel_->AddFriendButton2 = button(views_[2], "AddFriend");
    // Starts off, so the first test's check that it is on shows that it was switched, not merely
    // left alone.
    panel_->RematchButton1->interactable = false;
    root->SetActive(true);
  }

  Sprite* ViewSprite() const { return views_[0]->GetComponent<Image>()->sprite.get(); }

  std::shared_ptr<Sprite> cleared_ = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> failed_ = std::make_shared<Sprite>();
  std::vector<GameObject*> views_;
  LevelClearPanel* panel_ = nullptr;
};

TEST_F(ResultPanelTest, ACleardLevelOffersTheNextLevelWhichAdvancesBothCounters) {
  EXPECT_EQ(log_.Count("Activatting rematch button"), 1);
  EXPECT_TRUE(panel_->RematchButton1->interactable);
  LevelManager::instance->ClearLevel();
  EXPECT_TRUE(views_[0]->activeSelf());
  EXPECT_EQ(ViewSprite(), cleared_.get());
  EXPECT_TRUE(panel_->nextLevel->gameObject()->activeSelf());
  EXPECT_FALSE(panel_->Retry->gameObject()->activeSelf());

  int levelInHandler = 0;
  // Reads the level from inside the event: 5 rather than 4 shows that the counter moves before the
  // handlers run. The lambda refers to a local, so it must not be called after this test ends.
  LevelManager::OnLevelLoaded.Add([&] { levelInHandler = LevelManager::instance->myCurrentLevel; });
  panel_->LoadNextLevel();
  EXPECT_FALSE(views_[0]->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 5);
  EXPECT_EQ(LevelManager::instance->myCurrentLevel, 5);
  EXPECT_EQ(levelInHandler, 5);
}

TEST_F(ResultPanelTest, AFailedLevelOffersARetryOfTheSameLevel) {
  LevelManager::instance->LevelFaield();
  EXPECT_TRUE(views_[0]->activeSelf());
  EXPECT_EQ(ViewSprite(), failed_.get());
  // Success and failure share the Single view; only the sprite and the visible button differ.
  EXPECT_FALSE(panel_->nextLevel->gameObject()->activeSelf());
  EXPECT_TRUE(panel_->Retry->gameObject()->activeSelf());
  int reloaded = 0;
  LevelManager::OnLevelReloaded.Add([&] { ++reloaded; });
  panel_->RestarteLevel();
  EXPECT_FALSE(views_[0]->activeSelf());
  EXPECT_EQ(reloaded, 1);
  EXPECT_FALSE(LevelManager::instance->isLevelFailed());
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 4);
}

TEST_F(ResultPanelTest, MultiplayerResultsShowTheirViewsUntilARematch) {
  GameplayManager::OnMultiplayerWin.Raise();
  EXPECT_TRUE(views_[1]->activeSelf());
  EXPECT_FALSE(views_[2]->activeSelf());
  GameplayManager::OnMultiplayerLose.Raise();
  EXPECT_TRUE(views_[2]->activeSelf());
  for (Button* b : {panel_->RematchButton1.get(), panel_->RematchButton2.get(),
                    panel_->AddFriendButton1.get(), panel_->AddFriendButton2.get()})
    EXPECT_TRUE(b->interactable);
  // A rematch hides both results, though the win and the loss were raised with no restart between
  // them.
  GameplayManager::OnMultiplayerRestarted.Raise();
  EXPECT_FALSE(views_[1]->activeSelf());
  EXPECT_FALSE(views_[2]->activeSelf());
  EXPECT_FALSE(views_[0]->activeSelf());
}

}  // namespace
}  // namespace ra::game
