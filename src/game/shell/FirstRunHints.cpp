/*
 * Queues short hints for a new player and shows them one at a time. Game, wallet and level events
 * call Offer, which filters out repeats and fills the queue; ShowNextWaiting takes from its front,
 * and the timer in Update or a button press moves it on. A hint is saved as seen when it appears,
 * not when it is dismissed.
 */
#include "game/shell/FirstRunHints.h"

#include <algorithm>

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/robot/RobotController.h"
#include "game/seams/MatchEvents.h"
#include "game/state/SavedProgress.h"
#include "game/state/Wallet.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace ra::game {

const char* FirstRunHints::Words(Hint hint) {
  switch (hint) {
    case Hint::Steer:
      return "STEER: hold the stick and point it where your robot should go (or use the arrow "
             "keys)";
    case Hint::DrawArms:
      return "DRAW ARMS: draw a line in the box at the bottom right, and your robot swings a "
             "pair of arms of that shape";
    case Hint::Diamonds:
      return "DIAMONDS: every crash knocks diamonds loose; drive over them to collect them";
    case Hint::Garage:
      return "GARAGE: spend your diamonds on stronger bodies, weapons and wheels in the GARAGE "
             "of the menu";
  }
  // Reached only by a value outside the four enumerators.
  return "";
}

void FirstRunHints::OnEnable() {
  MatchEvents::OnGameStarted.Add(this, &FirstRunHints::GameStarted);
  Wallet::OnChanged.Add(this, &FirstRunHints::DiamondsChanged);
  LevelManager::OnLevelCleared.Add(this, &FirstRunHints::LevelCleared);
  // A hint still up when the component was disabled keeps its box, and its time runs on.
  if (box && showing_ < 0) box->SetActive(false);
}

void FirstRunHints::OnDisable() {
  MatchEvents::OnGameStarted.Remove(this, &FirstRunHints::GameStarted);
  Wallet::OnChanged.Remove(this, &FirstRunHints::DiamondsChanged);
  LevelManager::OnLevelCleared.Remove(this, &FirstRunHints::LevelCleared);
}

void FirstRunHints::GameStarted() {
  Offer(Hint::Steer);
  // Call order is display order: with nothing showing, Steer appears at once and this one waits.
  Offer(Hint::DrawArms);
}

void FirstRunHints::DiamondsChanged(int amount) {
  const GameplayManager* match = GameplayManager::instance.get();
  if (amount == RobotController::kDiamondValue && match && match->isGameStarted())
    Offer(Hint::Diamonds);
}

void FirstRunHints::LevelCleared() { Offer(Hint::Garage); }

void FirstRunHints::Offer(Hint hint) {
  const int n = static_cast<int>(hint);
  // Queued hints are not yet marked seen, so a second game start would queue DrawArms twice
  // without the search.
  if (SavedProgress::HintSeen(n) || n == showing_ ||
      std::find(waiting_.begin(), waiting_.end(), hint) != waiting_.end())
    return;
  waiting_.push_back(hint);
  if (showing_ < 0) ShowNextWaiting();
}

void FirstRunHints::ShowNextWaiting() {
  // If the queue runs out, -1 stays, which hides the box and idles Update.
  showing_ = -1;
  while (!waiting_.empty() && showing_ < 0) {
    const int n = static_cast<int>(waiting_.front());
    waiting_.pop_front();
    if (!SavedProgress::HintSeen(n)) showing_ = n;
  }
  if (box) box->SetActive(showing_ >= 0);
  if (showing_ < 0) return;
  SavedProgress::SetHintSeen(showing_);
  if (Text* text = message.get()) text->text = Words(static_cast<Hint>(showing_));
  shownFor_ = 0;
}

void FirstRunHints::Update() {
  if (showing_ < 0) return;
  shownFor_ += Time::unscaledDeltaTime();
  if (shownFor_ >= kShowSeconds) Next();
}

void FirstRunHints::Next() { ShowNextWaiting(); }

void FirstRunHints::SkipAll() {
  // Marking all four makes later offers return early; the emptied queue then closes the box.
  for (int n = 0; n < kHintCount; ++n) SavedProgress::SetHintSeen(n);
  waiting_.clear();
  ShowNextWaiting();
}

}  // namespace ra::game
