#pragma once
// PausePanel: the pause of a single-player level. Escape or the match screen's PAUSE button
// (`pauseButton`, shown only while a single-player game runs) stops game time and shows `box`
// with RESUME, RETRY, SETTINGS and MENU:
//   Resume    game time runs again (also Escape, which closes the box as it closes any panel)
//   Retry     the level starts again, as the result panel's retry does
//   Settings  the settings screen opens over the box
//   Menu      back to the menu, as the result panel's menu does (the scene is loaded again)
// An online match has no pause: the other player's game runs on.

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class SettingsPanel;

class PausePanel : public Behaviour {
 public:
  Ref<GameObject> box;  // a Panel, so that it keeps the keyboard and Escape closes it
  Ref<GameObject> pauseButton;
  Ref<SettingsPanel> settings;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void Pause();
  void Resume();
  void Retry();
  void Settings();
  void Menu();

  bool paused() const { return paused_; }

 private:
  // A single-player game is running (not yet won or lost): the moment a pause makes sense.
  static bool Pausable();
  // The box was closed by Escape: time runs again.
  void Closed();

  bool paused_ = false;
  int closedInFrame_ = -1;  // the Escape that closed the box opens nothing in the same frame
};

}  // namespace ra::game
