/*
 * Binds the shell's component classes to the names that content uses for them, with the fields
 * content may fill and the methods it may call. Each Add opens one component's entry and the
 * chained calls extend it. The strings are a contract with the content files: a C++ member can be
 * renamed freely if its string stays, while a changed string cuts off the content that uses it.
 */
#include "game/shell/ShellRegistration.h"

#include "game/shell/FirstRunHints.h"
#include "game/shell/GameSounds.h"
#include "game/shell/LoadToMainScene.h"
#include "game/shell/PausePanel.h"
#include "game/shell/SceneLink.h"
#include "game/shell/SettingsPanel.h"
#include "platform/audio/AudioRegistration.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace ra::game {

// A public member that content must reach needs a line here. Engine callbacks such as Start and
// Update are overrides and are not listed.
void RegisterShellComponents() {
  auto& registry = ComponentRegistry::Get();
  // The field name "loadinText" is spelled as the member is, and content has to spell it the same
  // way.
  registry.Add<LoadToMainScene>("LoadToMainScene")
      .Field("loadinText", &LoadToMainScene::loadinText)
      .Field("loadingImage", &LoadToMainScene::loadingImage);
  registry.Add<SceneLink>("SceneLink")
      .Field("sceneName", &SceneLink::sceneName)
      .Method("Open", &SceneLink::Open);
  // All fields and no methods: this component is driven by events and by its own Update, not by
  // buttons.
  registry.Add<GameSounds>("GameSounds")
      .Field("motorHum", &GameSounds::motorHum)
      .Field("weaponSwing", &GameSounds::weaponSwing)
      .Field("weaponHit", &GameSounds::weaponHit)
      .Field("ram", &GameSounds::ram)
      .Field("wallCrash", &GameSounds::wallCrash)
      .Field("destruction", &GameSounds::destruction)
      .Field("flame", &GameSounds::flame)
      .Field("pickup", &GameSounds::pickup)
      .Field("stageCleared", &GameSounds::stageCleared)
      .Field("levelCleared", &GameSounds::levelCleared)
      .Field("levelFailed", &GameSounds::levelFailed)
      .Field("countdownTick", &GameSounds::countdownTick)
      .Field("buttonClick", &GameSounds::buttonClick)
      .Field("menuMusic", &GameSounds::menuMusic)
      .Field("fightMusic", &GameSounds::fightMusic)
      .Field("music", &GameSounds::music);
  registry.Add<FirstRunHints>("FirstRunHints")
      .Field("box", &FirstRunHints::box)
      .Field("message", &FirstRunHints::message)
      .Method("Next", &FirstRunHints::Next)
      .Method("SkipAll", &FirstRunHints::SkipAll);
  // "settings" the field and "Settings" the method differ only in case. Closed is not listed,
  // since Start connects it to the box's Panel in code.
  registry.Add<PausePanel>("PausePanel")
      .Field("box", &PausePanel::box)
      .Field("pauseButton", &PausePanel::pauseButton)
      .Field("settings", &PausePanel::settings)
      .Method("Pause", &PausePanel::Pause)
      .Method("Resume", &PausePanel::Resume)
      .Method("Retry", &PausePanel::Retry)
      .Method("Settings", &PausePanel::Settings)
      .Method("Menu", &PausePanel::Menu);
  // Quieter, Louder, Toggle and Next take the setting's name as a string argument, while Open and
  // Close take none.
  registry.Add<SettingsPanel>("SettingsPanel")
      .Field("masterLabel", &SettingsPanel::masterLabel)
      .Field("musicLabel", &SettingsPanel::musicLabel)
      .Field("effectsLabel", &SettingsPanel::effectsLabel)
      .Field("muteLabel", &SettingsPanel::muteLabel)
      .Field("fullscreenLabel", &SettingsPanel::fullscreenLabel)
      .Field("vsyncLabel", &SettingsPanel::vsyncLabel)
      .Field("frameRateLabel", &SettingsPanel::frameRateLabel)
      .Field("resolutionLabel", &SettingsPanel::resolutionLabel)
      .Field("visualEffectsLabel", &SettingsPanel::visualEffectsLabel)
      .Method("Quieter", &SettingsPanel::Quieter)
      .Method("Louder", &SettingsPanel::Louder)
      .Method("Toggle", &SettingsPanel::Toggle)
      .Method("Next", &SettingsPanel::Next)
      .Method("Open", &SettingsPanel::Open)
      .Method("Close", &SettingsPanel::Close);
}

}  // namespace ra::game
