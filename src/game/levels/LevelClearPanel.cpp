/*
 * Turns level and match events into what the player sees on the result panel, and turns the
 * panel's buttons back into calls on the level code. Between OnEnable and OnDisable the handlers
 * are attached: single-player results fill view 0, multiplayer results open view 1 or 2 and then
 * decide which buttons may be pressed. That decision is taken from the room's state when the view
 * opens, and OnOpponentLeft withdraws the rematch if the opponent goes later. The panel keeps no
 * result of its own; diamonds, the player's robot and friendship are read when needed.
 */
#include "game/levels/LevelClearPanel.h"

#include "game/levels/LevelManager.h"
#include "game/robot/RobotController.h"
#include "game/seams/MatchEvents.h"
#include "game/seams/MatchSeam.h"
#include "game/seams/RoomSeam.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Transform.h"
#include "platform/network/NetworkClient.h"
#include "platform/ui/Image.h"

namespace ra::game {

namespace {
// Greys a button but leaves it on screen, where SetShown removes its whole object. Both skip a
// reference the scene left unset.
void SetUsable(const Ref<Button>& button, bool usable) {
  if (button) button->interactable = usable;
}
void SetShown(const Ref<Button>& button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}
}  // namespace

void LevelClearPanel::Awake() { EnableRematch(); }

void LevelClearPanel::OnEnable() {
  LevelManager::OnLevelCleared.Add(this, &LevelClearPanel::showLevelCleared);
  LevelManager::OnLevelFailed.Add(this, &LevelClearPanel::showLevelFailed);
  MatchEvents::OnMultiplayerWin.Add(this, &LevelClearPanel::ShowMultiplayerGameWin);
  MatchEvents::OnMultiplayerLose.Add(this, &LevelClearPanel::ShowMultiplayerGameLose);
  MatchEvents::OnMultiplayerRestarted.Add(this, &LevelClearPanel::OnMultiplayerRestarted);
  MatchEvents::OnOpponentLeft.Add(this, &LevelClearPanel::OnOpponentLeft);
  EnableRematch();
  Debug::Log("Activatting rematch button");
}

// Mirrors OnEnable line by line: a handler added there needs its Remove here, or it would stay
// attached while the panel is disabled and be added again on the next enable.
void LevelClearPanel::OnDisable() {
  LevelManager::OnLevelCleared.Remove(this, &LevelClearPanel::showLevelCleared);
  LevelManager::OnLevelFailed.Remove(this, &LevelClearPanel::showLevelFailed);
  MatchEvents::OnMultiplayerWin.Remove(this, &LevelClearPanel::ShowMultiplayerGameWin);
  MatchEvents::OnMultiplayerLose.Remove(this, &LevelClearPanel::ShowMultiplayerGameLose);
  MatchEvents::OnMultiplayerRestarted.Remove(this, &LevelClearPanel::OnMultiplayerRestarted);
  MatchEvents::OnOpponentLeft.Remove(this, &LevelClearPanel::OnOpponentLeft);
}

void LevelClearPanel::OnOpponentLeft() {
  SetUsable(RematchButton1, false);
  SetUsable(RematchButton2, false);
}

// Checks only the upper bound, so callers must pass 0, 1 or 2. With two children, View(2) logs and
// returns null, and ShowView then does nothing.
GameObject* LevelClearPanel::View(int index) const {
  if (index < transform()->childCount()) return transform()->GetChild(index)->gameObject();
  Debug::LogError(Str("LevelClearPanel '", gameObject()->name, "' has no view ", index,
                      "; it needs three children: the single-player result, the multiplayer "
                      "win and the multiplayer loss"));
  return nullptr;
}

void LevelClearPanel::ShowView(int index, bool shown) const {
  if (GameObject* view = View(index)) view->SetActive(shown);
}

void LevelClearPanel::showLevelCleared() {
  ShowView(0, true);
  if (GameObject* view = View(0))
    if (Image* image = view->GetComponent<Image>()) image->sprite = LevelCleared;
  SetShown(nextLevel, true);
  SetShown(Retry, false);
  ShowDetail(nullptr);
}

// A null cause means a win. With 12 diamonds the line reads "+12 DIAMONDS", or "OUT OF HEALTH  +12
// DIAMONDS" after a loss.
void LevelClearPanel::ShowDetail(const char* cause) const {
  Text* text = detailText.get();
  if (!text) return;
  const std::string earned = Str("+", MatchSeam::Diamonds(), " DIAMONDS");
  text->text = cause ? Str(cause, "  ", earned) : earned;
}

void LevelClearPanel::showLevelFailed() {
  ShowView(0, true);
  if (GameObject* view = View(0))
    if (Image* image = view->GetComponent<Image>()) image->sprite = LevelFailed;
  SetShown(nextLevel, false);
  SetShown(Retry, true);
  // A player object that is missing or has no RobotController counts as out of health, so the line
  // always names a cause.
  GameObject* player = MatchSeam::Player();
  const RobotController* robot = player ? player->GetComponent<RobotController>() : nullptr;
  ShowDetail(robot && robot->FellIntoKillZone() ? "FELL INTO A KILL ZONE" : "OUT OF HEALTH");
}

void LevelClearPanel::EnableRematch() const {
  // A rematch needs the opponent: one who left (or whose game died) has no say in it. Without
  // a room client there is no room to judge by.
  const NetworkClient* net = NetworkClient::Find();
  // Outside a room the buttons stay usable. Inside one, a count of 1 is the player alone and
  // disables them; 2 enables them.
  const bool opponentHere = !net || !net->InRoom() || net->PlayerCount() >= 2;
  SetUsable(RematchButton1, opponentHere);
  SetUsable(RematchButton2, opponentHere);
}

void LevelClearPanel::EnableResultButtons() const {
  EnableRematch();
  // No friend request to an opponent who is already a friend.
  const bool strangers = !RoomSeam::OpponentIsFriend();
  SetUsable(AddFriendButton1, strangers);
  SetUsable(AddFriendButton2, strangers);
}

void LevelClearPanel::ShowMultiplayerGameWin() {
  ShowView(1, true);
  EnableResultButtons();
  // The opponent has left: there is no one to ask for a rematch or a friendship.
  NetworkClient* client = NetworkClient::Find();
  // Must follow EnableResultButtons, which would otherwise turn the add-friend buttons on again
  // for a stranger who has gone.
  if (client && client->PlayerCount() == 1)
    for (const Ref<Button>* b :
         {&RematchButton1, &RematchButton2, &AddFriendButton1, &AddFriendButton2})
      SetUsable(*b, false);
}

void LevelClearPanel::ShowMultiplayerGameLose() {
  ShowView(2, true);
  EnableResultButtons();
}

// The event does not say which result was showing, so both views are hidden.
void LevelClearPanel::OnMultiplayerRestarted() {
  ShowView(1, false);
  ShowView(2, false);
}

// Two levels move here: the saved one through SavedProgress, and the running one inside
// LevelManager::LoadNextLevel, which does not save. Dropping either step would let them drift
// apart. The view is hidden before the new level's handlers run.
void LevelClearPanel::LoadNextLevel() {
  SavedProgress::AdvanceLevel();
  ShowView(0, false);
  if (LevelManager::instance) LevelManager::instance->LoadNextLevel();
}

// Leaves the saved level alone. ReloadThisLevel tells the match about the retry before it raises
// OnLevelReloaded.
void LevelClearPanel::RestarteLevel() {
  ShowView(0, false);
  if (LevelManager::instance) LevelManager::instance->ReloadThisLevel();
}

// The menu lives in the same scene as the match, so reloading the active scene leads back to it.
void LevelClearPanel::GoToMenu() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

}  // namespace ra::game
