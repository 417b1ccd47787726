// The first-run hints as a new player meets them: each at its moment, one at a time, gone by
// itself or by OK, never again once shown (also on a later run), and SKIP ends them all.

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/robot/RobotController.h"
#include "game/shell/FirstRunHints.h"
#include "game/state/SavedProgress.h"
#include "game/state/Wallet.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ra::game {
namespace {

using Hint = FirstRunHints::Hint;

class FirstRunHintsTest : public test::GameFixture {
 protected:
  FirstRunHintsTest() {
    match_ = Make<GameplayManager>("GameplayManager");
    hints_ = NewHints();
  }
  FirstRunHints* NewHints() {
    GameObject* box = GameObject::Create("Box");
    Text* text = GameObject::Create("Message")->AddComponent<Text>();
    return Make<FirstRunHints>("Hints", [&](FirstRunHints& h) {
      h.box = box;
      h.message = text;
    });
  }
  bool Shows(FirstRunHints* h, Hint hint) const {
    return h->showing() == static_cast<int>(hint) && h->box->activeSelf() &&
           h->message->text == FirstRunHints::Words(hint);
  }
  void StartGame() {
    match_->results.BeginRound();
    MatchEvents::OnGameStarted.Raise();
  }

  GameplayManager* match_;
  FirstRunHints* hints_;
};

TEST_F(FirstRunHintsTest, EachHintShowsOnceAtItsMomentAndTheSavedProgressKeepsIt) {
  Frames(1);
  EXPECT_EQ(hints_->showing(), -1);
  EXPECT_FALSE(hints_->box->activeSelf()) << "nothing shows before a game";

  StartGame();
  EXPECT_TRUE(Shows(hints_, Hint::Steer));
  EXPECT_TRUE(SavedProgress::HintSeen(static_cast<int>(Hint::Steer)));
  Wallet::Add(RobotController::kDiamondValue);  // waits behind the two of the start
  hints_->Next();
  EXPECT_TRUE(Shows(hints_, Hint::DrawArms));
  Seconds(FirstRunHints::kShowSeconds + 0.1f);  // goes by itself
  EXPECT_TRUE(Shows(hints_, Hint::Diamonds));
  hints_->Next();
  EXPECT_EQ(hints_->showing(), -1);
  EXPECT_FALSE(hints_->box->activeSelf());

  StartGame();  // the next level: nothing new
  Wallet::Add(RobotController::kDiamondValue);
  EXPECT_EQ(hints_->showing(), -1);
  LevelManager::OnLevelCleared.Raise();
  EXPECT_TRUE(Shows(hints_, Hint::Garage));
  hints_->Next();

  // A later run reads the saved progress: every hint was seen.
  Destroy(hints_->gameObject());
  Frames(1);
  FirstRunHints* later = NewHints();
  StartGame();
  LevelManager::OnLevelCleared.Raise();
  EXPECT_EQ(later->showing(), -1);
  EXPECT_EQ(PlayerPrefs::GetInt(SavedProgress::kHintsSeen), 0b1111);
}

TEST_F(FirstRunHintsTest, SkipEndsEveryHintForGood) {
  StartGame();
  EXPECT_TRUE(Shows(hints_, Hint::Steer));
  hints_->SkipAll();
  EXPECT_EQ(hints_->showing(), -1) << "the waiting one goes too";
  EXPECT_FALSE(hints_->box->activeSelf());
  Wallet::Add(RobotController::kDiamondValue);
  LevelManager::OnLevelCleared.Raise();
  EXPECT_EQ(hints_->showing(), -1);
  for (int n = 0; n < FirstRunHints::kHintCount; ++n) EXPECT_TRUE(SavedProgress::HintSeen(n));
}

TEST_F(FirstRunHintsTest, ADiamondPaidOutsideAFightIsNoHintsMoment) {
  Wallet::Add(RobotController::kDiamondValue);  // in the menu: no game started
  EXPECT_EQ(hints_->showing(), -1);
  StartGame();
  hints_->SkipAll();
  PlayerPrefs::SetInt(SavedProgress::kHintsSeen, 0);
  Wallet::Add(100);  // a level's pay, not a pickup
  EXPECT_EQ(hints_->showing(), -1);
}

}  // namespace
}  // namespace ra::game
