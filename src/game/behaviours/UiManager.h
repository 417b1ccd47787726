#pragma once
// UiManager: puts the menus back into their default arrangement (after a failed room join, or
// when a menu control asks), controls the join panel where a player enters a room code, and
// writes the diamonds caught in a multiplayer round into the result screens. One component in
// the main scene that survives scene loads, reached through UiManager::_instance; a copy from a
// reloaded scene hands the first its references to the new scene's menus and removes itself.
//
// It needs nothing of the game's other subsystems, so it sits in the shell's bottom library,
// where the room connection and the match below the rest of the shell can call it.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace ra::game {

class UiManager : public Behaviour {
 public:
  static inline Ref<UiManager> _instance;

  std::vector<Ref<GameObject>> defaultOnObj;   // shown by a reset: the default menus
  std::vector<Ref<GameObject>> defaultOffObj;  // hidden by a reset
  // The menu's bottom row; the one named "Friends" is usable only once signed in.
  std::vector<Ref<GameObject>> bottomButtons;
  std::vector<Ref<Text>> DiamondsCaughtText;  // the multiplayer result screens' lines
  Ref<GameObject> JoinGamePanel;              // room code entry; its buttons are direct children

  void Awake() override;
  void OnDestroy() override;

  void ResetUiToDefault();
  // Hides the join panel and makes its buttons usable again.
  void RemoveJoinPanel();
  // Shows the join panel (the menu's join button).
  void ShowJoinPanel();
  // The join panel's buttons usable again, the panel left as it is.
  void MakeJoinpanelInteractible();
  // "Diamonds Caught :" and the amount, in every line of DiamondsCaughtText.
  void SetTotalDiamondsCaught(int amount);
};

}  // namespace ra::game
