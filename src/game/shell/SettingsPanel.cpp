/*
 * Turns button presses into changes to one in-memory copy of the player's settings. A button
 * passes a setting's name, the matching member of settings_ is changed, and Changed saves the
 * copy, applies it and rewrites the labels. While the panel is enabled it also reloads the copy
 * when PlayerSettings reports a change from elsewhere. A name that no branch knows is logged and
 * leaves the copy, the save and the labels as they were.
 */
#include "game/shell/SettingsPanel.h"

#include <algorithm>
#include <iterator>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Strings.h"
#include "platform/ui/Text.h"

namespace ra::game {

namespace {

void Show(const Ref<Text>& label, const std::string& text) {
  // A label that is not wired up is skipped, so a panel may leave out some of them.
  if (Text* t = label.get()) t->text = text;
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }

// The value after `current` in `values`, wrapping; the first when `current` is not there.
template <std::size_t N>
int After(const int (&values)[N], int current) {
  const int* at = std::find(std::begin(values), std::end(values), current);
  // With 50, 75, 100: 75 gives 100, 100 wraps to 50, and an unlisted 80 gives 50. The test of at +
  // 1 keeps the read inside the array.
  return at == std::end(values) || at + 1 == std::end(values) ? values[0] : *(at + 1);
}

}  // namespace

void SettingsPanel::OnEnable() {
  PlayerSettings::OnChanged.Add(this, &SettingsPanel::Reload);
  // Changes made while the panel was disabled reached no handler, so the current values are read
  // here.
  Reload();
}

void SettingsPanel::OnDisable() { PlayerSettings::OnChanged.Remove(this, &SettingsPanel::Reload); }

void SettingsPanel::Reload() {
  settings_ = PlayerSettings::Load();
  Refresh();
}

void SettingsPanel::Open() { gameObject()->SetActive(true); }

void SettingsPanel::Close() { gameObject()->SetActive(false); }

// Returns a pointer into settings_, so the callers edit the value in place; null, after logging,
// for an unknown name.
int* SettingsPanel::Volume(const std::string& setting) {
  if (setting == "master") return &settings_.masterVolume;
  if (setting == "music") return &settings_.musicVolume;
  if (setting == "effects") return &settings_.effectsVolume;
  Debug::LogError(Str("SettingsPanel: no volume \"", setting,
                      "\"; a button names \"master\", \"music\" or \"effects\""));
  return nullptr;
}

void SettingsPanel::Quieter(std::string setting) {
  // The result is clamped to 0: a volume of 5 goes to 0, not -5.
  if (int* v = Volume(setting)) {
    *v = std::max(0, *v - kVolumeStep);
    Changed();
  }
}

void SettingsPanel::Louder(std::string setting) {
  // The upper clamp is 100: 95 goes to 100, not 105.
  if (int* v = Volume(setting)) {
    *v = std::min(100, *v + kVolumeStep);
    Changed();
  }
}

void SettingsPanel::Toggle(std::string setting) {
  // "visualEffects" switches the effects flag; "effects" is the name of a volume and is not
  // accepted here.
  bool* flag = setting == "mute"            ? &settings_.mute
               : setting == "fullscreen"    ? &settings_.fullscreen
               : setting == "vsync"         ? &settings_.vsync
               : setting == "visualEffects" ? &settings_.effects
                                            : nullptr;
  if (!flag) {
    Debug::LogError(Str("SettingsPanel: no switch \"", setting,
                        "\"; a button names \"mute\", \"fullscreen\", \"vsync\" or "
                        "\"visualEffects\""));
    return;
  }
  *flag = !*flag;
  Changed();
}

void SettingsPanel::Next(std::string setting) {
  if (setting == "frameRate") {
    settings_.frameRateCap = After(PlayerSettings::kFrameRateCaps, settings_.frameRateCap);
  } else if (setting == "resolution") {
    settings_.resolutionScale = After(PlayerSettings::kResolutionScales, settings_.resolutionScale);
  } else {
    Debug::LogError(Str("SettingsPanel: no choice \"", setting,
                        "\"; a button names \"frameRate\" or \"resolution\""));
    // Leaving here skips Changed, so a wrong name causes no save.
    return;
  }
  Changed();
}

void SettingsPanel::Changed() {
  settings_.Save();
  settings_.Apply();
  Refresh();
}

void SettingsPanel::Refresh() {
  Show(masterLabel, Str(settings_.masterVolume, "%"));
  Show(musicLabel, Str(settings_.musicVolume, "%"));
  Show(effectsLabel, Str(settings_.effectsVolume, "%"));
  Show(muteLabel, OnOff(settings_.mute));
  Show(fullscreenLabel, OnOff(settings_.fullscreen));
  Show(vsyncLabel, OnOff(settings_.vsync));
  // A cap of 0 or below means no limit and is shown in words.
  Show(frameRateLabel,
       settings_.frameRateCap > 0 ? Str(settings_.frameRateCap, " fps") : std::string("No cap"));
  Show(resolutionLabel, Str(settings_.resolutionScale, "%"));
  Show(visualEffectsLabel, OnOff(settings_.effects));
}

}  // namespace ra::game
