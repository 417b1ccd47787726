#pragma once
// LevelClearPanel: the result panel. Its object stays active; its three child views are shown
// and hidden by the level and match results:
//   child 0  single-player result: the image shows the cleared or failed sprite, with the
//            next-level button after a win and the retry button after a loss;
//   child 1  multiplayer win;  child 2  multiplayer loss (rematch and add-friend buttons).
// The buttons' handlers advance, retry or leave the level; the decisions themselves are the
// match manager's and the level table's.

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ra::game {

class LevelClearPanel : public Behaviour {
 public:
  std::shared_ptr<Sprite> LevelCleared;  // view 0's image after a win
  std::shared_ptr<Sprite> LevelFailed;   // view 0's image after a loss
  Ref<Button> nextLevel;
  Ref<Button> Retry;
  Ref<Button> RematchButton1;  // win view
  Ref<Button> RematchButton2;  // loss view
  Ref<Button> AddFriendButton1;
  Ref<Button> AddFriendButton2;
  // View 0's line under its title: the diamonds the level brought, and after a loss how the
  // robot was lost ("OUT OF HEALTH" or "FELL INTO A KILL ZONE").
  Ref<Text> detailText;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void showLevelCleared();
  void showLevelFailed();
  void ShowMultiplayerGameWin();
  void ShowMultiplayerGameLose();
  // Handler of the rematch: the multiplayer views go away.
  void OnMultiplayerRestarted();
  // The opponent left the room: the rematch buttons go out of use.
  void OnOpponentLeft();

  // Button handlers: next level, retry, back to the menu.
  void LoadNextLevel();
  void RestarteLevel();
  void GoToMenu();

 private:
  // View `index` (0..2), or null (logged) when the panel lacks it.
  GameObject* View(int index) const;
  void ShowView(int index, bool shown) const;
  void EnableRematch() const;
  // Rematch buttons usable; add-friend buttons usable unless the opponent is a friend already.
  void EnableResultButtons() const;
  void ShowDetail(const char* cause) const;
};

}  // namespace ra::game
