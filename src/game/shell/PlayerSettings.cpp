/*
 * Moves the settings between the saved progress, a plain value struct and the platform. The kKeys
 * table drives both Load and Save, so the two agree on names and types. Save does not apply and
 * Apply does not save: a caller that changes a setting needs both, as ToggleFullscreen shows.
 */
#include "game/shell/PlayerSettings.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace ra::game {

namespace {

constexpr int kFlags[] = {0, 1};
// Steps of ten, as the settings panel's volume step; a stored 55 is refused by Load.
constexpr int kPercents[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

// One stored setting: its key, its field and the values it may hold.
struct Key {
  // Exactly one of number and flag is set in each row, and Load and Save choose by testing number.
  // A setting without a row is neither read nor written.
  std::string_view name;
  int PlayerSettings::*number = nullptr;
  bool PlayerSettings::*flag = nullptr;
  std::span<const int> allowed;
};

const Key kKeys[] = {
    {"Settings.MasterVolume", &PlayerSettings::masterVolume, nullptr, kPercents},
    {"Settings.MusicVolume", &PlayerSettings::musicVolume, nullptr, kPercents},
    {"Settings.EffectsVolume", &PlayerSettings::effectsVolume, nullptr, kPercents},
    {"Settings.Mute", nullptr, &PlayerSettings::mute, kFlags},
    {"Settings.Fullscreen", nullptr, &PlayerSettings::fullscreen, kFlags},
    {"Settings.VSync", nullptr, &PlayerSettings::vsync, kFlags},
    {"Settings.FrameRateCap", &PlayerSettings::frameRateCap, nullptr,
     PlayerSettings::kFrameRateCaps},
    {"Settings.ResolutionScale", &PlayerSettings::resolutionScale, nullptr,
     PlayerSettings::kResolutionScales},
    {"Settings.Effects", nullptr, &PlayerSettings::effects, kFlags},
};

std::string Allowed(std::span<const int> values) {
  std::string out;
  for (int v : values) out += (out.empty() ? "" : ", ") + Str(v);
  return out;
}

}  // namespace

PlayerSettings PlayerSettings::Load() {
  PlayerSettings s;
  // Set before the loop, so a saved scale overrides it and a refused one falls back to it.
  if (Window::softwareRenderer()) s.resolutionScale = kSoftwareResolutionScale;
  for (const Key& k : kKeys) {
    if (!PlayerPrefs::HasKey(k.name)) continue;
    // The field has not been touched yet, so it still holds the default: a stored frame-rate cap
    // of 45 is logged and the cap stays 60.
    const int fallback = k.number ? s.*k.number : (s.*k.flag ? 1 : 0);
    const int v = PlayerPrefs::GetInt(k.name, fallback);
    const bool number = PlayerPrefs::TypeOf(k.name) == PrefType::Int;
    if (!number || std::find(k.allowed.begin(), k.allowed.end(), v) == k.allowed.end()) {
      Debug::LogError(Str("saved progress: \"", k.name, "\" holds ",
                          number ? Str(v) : Str("\"", PlayerPrefs::GetString(k.name), "\""),
                          ", not one of ", Allowed(k.allowed), "; the setting is back to ",
                          fallback));
      continue;
    }
    if (k.number)
      s.*k.number = v;
    else
      s.*k.flag = v != 0;
  }
  return s;
}

void PlayerSettings::Save() const {
  // Writes every key, not only the changed one, so after the first save the defaults, the software
  // renderer's scale among them, are stored values too. Flags are stored as 0 or 1.
  for (const Key& k : kKeys)
    PlayerPrefs::SetInt(k.name, k.number ? this->*k.number : this->*k.flag);
}

void PlayerSettings::Apply() const {
  if (AudioSystem* audio = AudioSystem::Current()) {
    audio->SetMasterVolume(static_cast<float>(masterVolume) / 100);
    audio->SetVolume(AudioOutput::Music, static_cast<float>(musicVolume) / 100);
    audio->SetVolume(AudioOutput::Effects, static_cast<float>(effectsVolume) / 100);
    audio->SetMute(mute);
  }
  if (Window::isOpen()) {
    // Apply runs for a change of any setting, so the window is switched only when its mode really
    // differs.
    if (Window::fullscreen() != fullscreen) Window::SetFullscreen(fullscreen);
    Window::SetVsync(vsync);
  }
  Application::SetFrameRateCap(frameRateCap);
  RenderSystem::SetResolutionScale(static_cast<float>(resolutionScale) / 100);
  RenderSystem::SetEffectsEnabled(effects);
}

void PlayerSettings::ToggleFullscreen() {
  PlayerSettings s = Load();
  s.fullscreen = !s.fullscreen;
  s.Save();
  s.Apply();
  // Raised after the save, so that a listener which loads the settings again reads the new value.
  OnChanged.Raise();
}

}  // namespace ra::game
