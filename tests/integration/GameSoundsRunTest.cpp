// The whole game with its real content, silently timed: the menu's music, then the fight's
// music and every robot's motor once PLAY has started a level, and the settings panel from the
// menu's SETTINGS button turning the music down in the game that is running.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "integration/GameRunFixture.h"
#include "platform/audio/AudioSystem.h"

namespace ra::app {
namespace {

class GameSoundsRunTest : public GameRunFixture {
 protected:
  int Playing(const std::string& clip) const {
    int n = 0;
    for (const auto& v : AudioSystem::Current()->voices()) n += v.clip == clip;
    return n;
  }
};

TEST_F(GameSoundsRunTest, MenuMusicThenTheFightWithItsMotors) {
  Start(1, 7, false);
  Frames(2);
  ASSERT_TRUE(AudioSystem::Current());
  EXPECT_EQ(Playing("music_menu"), 1);

  Press("Menu/SettingsButton");
  ASSERT_TRUE(Shown("SettingsPanel"));
  Press("SettingsPanel/Music/Quieter");
  EXPECT_FLOAT_EQ(AudioSystem::Current()->volume(AudioOutput::Music), 0.6f);
  Press("SettingsPanel/Close");
  EXPECT_FALSE(Shown("SettingsPanel"));
  EXPECT_GE(Playing("button_click"), 1);

  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(
      6, [] { return GameplayManager::instance && GameplayManager::instance->isGameStarted(); }));
  Frames(2);
  EXPECT_EQ(Playing("music_fight"), 1);
  EXPECT_EQ(Playing("music_menu"), 0);
  const int robots = 1 + static_cast<int>(GameplayManager::instance->GeneratedAI.size());
  EXPECT_EQ(Playing("motor_hum"), std::min(robots, 6));
  for (const auto& line : log_.lines()) EXPECT_NE(line.type, LogType::Error) << line.text;
}

}  // namespace
}  // namespace ra::app
