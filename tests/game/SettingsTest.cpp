// The player's settings: kept in the saved progress under keys of their own, read back after a
// restart (bad stored values refused by name), applied to the platform, and changed through the
// settings panel of the game's own content by scripted taps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GameFixture.h"
#include "game/boot/Boot.h"
#include "game/shell/FullscreenKey.h"
#include "game/shell/PlayerSettings.h"
#include "game/shell/SettingsPanel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/input/InputScript.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace ra::game {
namespace {

class SettingsTest : public test::GameFixture {
 protected:
  // The graphics settings and the cap are process-wide: back to the defaults for the next test.
  ~SettingsTest() override {
    RenderSystem::SetResolutionScale(1);
    RenderSystem::SetEffectsEnabled(true);
    Application::SetFrameRateCap(-1);
  }
  // A restart as far as the saved progress goes: the file closed and opened again.
  void Restart() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(data_.path() / "prefs.sqlite");
  }
};

TEST_F(SettingsTest, SavedSettingsSurviveARestartUnderTheirOwnKeys) {
  PlayerPrefs::SetInt("Diamonds", 120);
  EXPECT_EQ(PlayerSettings::Load(), PlayerSettings{}) << "a fresh device has the defaults";

  PlayerSettings s;
  s.masterVolume = 40;
  s.musicVolume = 0;
  s.effectsVolume = 90;
  s.mute = true;
  s.fullscreen = true;
  s.vsync = false;
  s.frameRateCap = 0;
  s.resolutionScale = 75;
  s.effects = false;
  s.Save();
  Restart();
  EXPECT_EQ(PlayerSettings::Load(), s);

  for (const auto& [key, value] : PlayerPrefs::All())
    EXPECT_TRUE(key == "Diamonds" || key.rfind("Settings.", 0) == 0) << key;
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 120);
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(SettingsTest, AStoredValueOutOfItsRangeIsRefusedByNameAndTheRestLoad) {
  struct Case {
    const char* key;
    const char* text;  // a string where a number belongs, when set
    int value;
    const char* error;
  };
  const Case cases[] = {
      {"Settings.MasterVolume", nullptr, 250,
       "saved progress: \"Settings.MasterVolume\" holds 250, not one of 0, 10, 20"},
      {"Settings.MusicVolume", nullptr, 35, "\"Settings.MusicVolume\" holds 35"},
      {"Settings.Mute", nullptr, 2, "\"Settings.Mute\" holds 2, not one of 0, 1"},
      {"Settings.FrameRateCap", nullptr, 45,
       "\"Settings.FrameRateCap\" holds 45, not one of 30, 60, 120, 0; the setting is back to 60"},
      {"Settings.ResolutionScale", "big", 0, "\"Settings.ResolutionScale\" holds \"big\""},
  };
  for (const Case& c : cases) {
    log_.Clear();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("Settings.EffectsVolume", 30);
    if (c.text)
      PlayerPrefs::SetString(c.key, c.text);
    else
      PlayerPrefs::SetInt(c.key, c.value);
    const PlayerSettings s = PlayerSettings::Load();
    EXPECT_TRUE(log_.Contains(c.error)) << c.key << ": " << ::testing::PrintToString(log_.texts());
    PlayerSettings expected;
    expected.effectsVolume = 30;
    EXPECT_EQ(s, expected) << c.key;
  }
}

TEST_F(SettingsTest, ApplyHandsEverySettingToThePlatform) {
  AudioSystem* audio = InstallAudio(engine(), false);
  PlayerSettings s;
  s.masterVolume = 50;
  s.musicVolume = 20;
  s.effectsVolume = 80;
  s.mute = true;
  s.frameRateCap = 30;
  s.resolutionScale = 50;
  s.effects = false;
  s.Apply();
  EXPECT_FLOAT_EQ(audio->masterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio->volume(AudioOutput::Music), 0.2f);
  EXPECT_FLOAT_EQ(audio->volume(AudioOutput::Effects), 0.8f);
  EXPECT_TRUE(audio->mute());
  EXPECT_EQ(Application::frameRateCap(), 30);
  EXPECT_FLOAT_EQ(RenderSystem::resolutionScale(), 0.5f);
  EXPECT_FALSE(RenderSystem::effectsEnabled());
}

TEST_F(SettingsTest, ThePlayersFrameRateReplacesTheGamesTarget) {
  struct Case {
    int target, cap, pace;
  };
  const Case cases[] = {{60, -1, 60}, {60, 30, 30}, {60, 120, 120},
                        {60, 0, 0},   {-1, -1, 0},  {-1, 45, 45}};
  const int target = Application::targetFrameRate();
  for (const Case& c : cases) {
    Application::SetTargetFrameRate(c.target);
    Application::SetFrameRateCap(c.cap);
    EXPECT_EQ(Application::framePace(), c.pace) << "target " << c.target << ", cap " << c.cap;
  }
  Application::SetTargetFrameRate(target);
}

TEST_F(SettingsTest, TheStartOfTheGameAppliesWhatWasSaved) {
  PlayerSettings s;
  s.masterVolume = 30;
  s.frameRateCap = 120;
  s.Save();
  Restart();
  BootOptions options;
  options.loadScenes = false;
  ASSERT_TRUE(Boot(engine(), options));
  EXPECT_FLOAT_EQ(AudioSystem::Current()->masterVolume(), 0.3f);
  EXPECT_EQ(Application::frameRateCap(), 120);
  // F11 works from the start, on the saved setting.
  input().KeyDown(KeyCode::F11).NextFrame().KeyUp(KeyCode::F11);
  Frames(2);
  EXPECT_TRUE(PlayerSettings::Load().fullscreen);
}

// The panel of the game's content on a 1280x720 screen, driven by taps on its buttons.
class SettingsPanelTest : public SettingsTest {
 protected:
  SettingsPanelTest() {
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    UiSystem::Install(engine());
    audio_ = InstallAudio(engine(), false);
    GameObject* canvas = GameObject::Create("MatchCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* g = Instantiate(Prefab::Load("shell/SettingsPanel"), canvas->transform());
    EXPECT_NE(g, nullptr);
    EXPECT_FALSE(log_.HasErrors()) << ::testing::PrintToString(log_.texts());
    panel_ = g->GetComponent<SettingsPanel>();
    Frames(1);
  }
  // A tap on the centre of the control at `path` in the panel.
  void Tap(const std::string& path) {
    Transform* t = panel_->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    Vector2 centre, half;
    ASSERT_TRUE(UiLayout::ScreenRect(*t->gameObject()->GetComponent<RectTransform>(), centre, half))
        << path;
    input().Tap(centre);
    Frames(3);
  }
  std::string Label(const std::string& row) {
    return panel_->transform()->Find(row + "/Value")->gameObject()->GetComponent<Text>()->text;
  }
  void PressF11() {
    input().KeyDown(KeyCode::F11).NextFrame().KeyUp(KeyCode::F11);
    Frames(2);
  }

  AudioSystem* audio_ = nullptr;
  SettingsPanel* panel_ = nullptr;
};

TEST_F(SettingsPanelTest, TapsChangeSaveAndApplyEachSetting) {
  EXPECT_EQ(Label("Master"), "100%");
  EXPECT_EQ(Label("Music"), "70%");
  EXPECT_EQ(Label("FrameRate"), "60 fps");

  Tap("Master/Louder");  // already at the top
  Tap("Master/Quieter");
  Tap("Master/Quieter");
  Tap("Music/Quieter");
  Tap("Effects/Quieter");
  Tap("Mute/Change");
  Tap("VSync/Change");
  Tap("FrameRate/Change");
  Tap("Resolution/Change");
  Tap("VisualEffects/Change");

  // Shown, applied and saved at once.
  EXPECT_EQ(Label("Master"), "80%");
  EXPECT_EQ(Label("Music"), "60%");
  EXPECT_EQ(Label("Effects"), "90%");
  EXPECT_EQ(Label("Mute"), "On");
  EXPECT_EQ(Label("VSync"), "Off");
  EXPECT_EQ(Label("FrameRate"), "120 fps");
  EXPECT_EQ(Label("Resolution"), "50%");
  EXPECT_EQ(Label("VisualEffects"), "Off");
  EXPECT_FLOAT_EQ(audio_->masterVolume(), 0.8f);
  EXPECT_FLOAT_EQ(audio_->volume(AudioOutput::Music), 0.6f);
  EXPECT_FLOAT_EQ(audio_->volume(AudioOutput::Effects), 0.9f);
  EXPECT_TRUE(audio_->mute());
  EXPECT_EQ(Application::frameRateCap(), 120);
  EXPECT_FLOAT_EQ(RenderSystem::resolutionScale(), 0.5f);
  EXPECT_FALSE(RenderSystem::effectsEnabled());
  Restart();
  EXPECT_EQ(PlayerSettings::Load(), panel_->settings());

  // The choices go round, and each is the window's pace over the game's own 60.
  Tap("FrameRate/Change");
  EXPECT_EQ(Label("FrameRate"), "No cap");
  EXPECT_EQ(Application::framePace(), 0);
  Tap("FrameRate/Change");
  EXPECT_EQ(Label("FrameRate"), "30 fps");
  EXPECT_EQ(Application::framePace(), 30);

  Tap("Close");
  EXPECT_FALSE(panel_->gameObject()->activeSelf());
  panel_->Open();
  EXPECT_TRUE(panel_->gameObject()->activeSelf());
  EXPECT_EQ(Label("Master"), "80%");
  EXPECT_FALSE(log_.HasErrors()) << ::testing::PrintToString(log_.texts());
}

// F11 and the panel's switch are one setting: either one flips what the other shows and what
// the next start applies, whether the panel is open or not.
TEST_F(SettingsPanelTest, F11AndThePanelSwitchTheSameSavedFullscreen) {
  engine().AddSystem(std::make_unique<FullscreenKey>());
  EXPECT_EQ(Label("Fullscreen"), "Off");
  PressF11();
  EXPECT_EQ(Label("Fullscreen"), "On");
  EXPECT_TRUE(PlayerSettings::Load().fullscreen);
  Tap("Fullscreen/Change");
  EXPECT_EQ(Label("Fullscreen"), "Off");
  EXPECT_FALSE(PlayerSettings::Load().fullscreen);

  panel_->Close();
  PressF11();
  Restart();
  EXPECT_TRUE(PlayerSettings::Load().fullscreen);
  panel_->Open();
  EXPECT_EQ(Label("Fullscreen"), "On");
  // The other settings the panel had changed stay as saved: F11 touches only its own.
  Tap("Mute/Change");
  PressF11();
  EXPECT_EQ(Label("Mute"), "On");
  EXPECT_EQ(Label("Fullscreen"), "Off");
  EXPECT_TRUE(PlayerSettings::Load().mute);
  EXPECT_FALSE(log_.HasErrors()) << ::testing::PrintToString(log_.texts());
}

}  // namespace
}  // namespace ra::game
