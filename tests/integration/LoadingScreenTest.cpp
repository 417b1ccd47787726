// The game's start as a player sees it: the loading screen of the real content brings in the
// main scene in the background.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ScreenLayout.h"
#include "game/boot/Boot.h"
#include "game/shell/LoadToMainScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineFixture.h"

namespace ra::game {
namespace {

using app::ScalingFaults;

// Writes down the loading screen's line and bar after every frame's routines, the frame whose
// end brings the main scene in included; kept across that load.
class ScreenWatcher : public Behaviour {
 public:
  Ref<LoadToMainScene> screen;
  std::vector<std::string> lines;  // each change of the line
  float bar = 0;
  void LateUpdate() override {
    if (!screen) return;
    const std::string& l = screen->loadinText->text;
    if (lines.empty() || lines.back() != l) lines.push_back(l);
    bar = screen->loadingImage->fillAmount;
  }
};

class LoadingScreenTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    BootOptions boot;
    boot.seed = 7;
    boot.throughLoadingScreen = true;
    ASSERT_TRUE(Boot(engine(), boot));
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Loading");
    screen = engine().FindObjectsOfType<LoadToMainScene>().front();
    GameObject* g = GameObject::Create("Watcher");
    DontDestroyOnLoad(g);
    watcher = g->AddComponent<ScreenWatcher>();
    watcher->screen = screen;
  }
  std::string Line() const { return screen ? screen->loadinText->text : ""; }

  Ref<LoadToMainScene> screen;
  ScreenWatcher* watcher = nullptr;
};

TEST_F(LoadingScreenTest, WaitsASecondThenFillsToNinetyPercentAndSwitchesToTheMainScene) {
  Frames(59);  // just short of one second: the load has not started
  EXPECT_EQ(Line(), "LOADING : 0%");
  EXPECT_FALSE(log_.Contains("Pro :"));
  Frames(3);
  EXPECT_TRUE(log_.Contains("Pro :0"));

  for (int i = 0; i < 20000 && screen; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  const std::vector<std::string>& lines = watcher->lines;
  ASSERT_FALSE(screen) << "the main scene never replaced the loading screen";
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
  for (const std::string& l : lines) {
    ASSERT_EQ(l.rfind("LOADING : ", 0), 0u) << l;
    EXPECT_LE(std::stof(l.substr(10)), 90.0f) << l;
  }
  EXPECT_EQ(lines.back(), "LOADING : 90%");
  EXPECT_FLOAT_EQ(watcher->bar, 0.9f);
  EXPECT_GT(lines.size(), 3u) << "the line climbs through the load";
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(LoadingScreenTest, ItsTitleAndBarScaleWithTheWindowAndStayOnTheScreen) {
  Transform* canvas = screen->transform();
  EXPECT_EQ(ScalingFaults(canvas, canvas->Find("Bar"), [this] { Frames(1); }), "");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading") << "measured before the load";
}

}  // namespace
}  // namespace ra::game
