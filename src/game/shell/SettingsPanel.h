#pragma once
// SettingsPanel: the settings screen opened from the menu (content/prefabs/shell/
// SettingsPanel.json). Its buttons call the methods below with the setting they change as the
// argument; every change is saved to the saved progress and applied at once, and the labels
// show what is set:
//
//   Quieter / Louder   "master", "music", "effects": the volume down / up by 10 percent
//   Toggle             "mute", "fullscreen", "vsync", "visualEffects"
//   Next               "frameRate" (30, 60, 120, no cap), "resolution" (50, 75, 100 percent)
//   Open / Close       show / hide the panel
//
// The key bindings are the panel's own text, shown as they are.

#include <string>

#include "game/shell/PlayerSettings.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace ra {
class Text;
}

namespace ra::game {

class SettingsPanel : public Behaviour {
 public:
  static constexpr int kVolumeStep = 10;

  Ref<Text> masterLabel, musicLabel, effectsLabel, muteLabel, fullscreenLabel, vsyncLabel,
      frameRateLabel, resolutionLabel, visualEffectsLabel;

  void Quieter(std::string setting);
  void Louder(std::string setting);
  void Toggle(std::string setting);
  void Next(std::string setting);
  void Open();
  void Close();

  void OnEnable() override;
  void OnDisable() override;

  const PlayerSettings& settings() const { return settings_; }

 private:
  int* Volume(const std::string& setting);
  void Changed();
  // What is saved now, shown: on opening, and when F11 changed it meanwhile.
  void Reload();
  void Refresh();

  PlayerSettings settings_;
};

}  // namespace ra::game
