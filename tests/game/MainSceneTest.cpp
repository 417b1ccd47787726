// The main scene as the game loads it: the managers wake in order on a fresh device, publish
// themselves, and survive a reload of the scene while the reloaded copies remove themselves.

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/boot/GameSubsystems.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/state/GameManager.h"
#include "platform/content/Content.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"

namespace ra::game {
namespace {

class MainSceneTest : public test::GameFixture {
 protected:
  MainSceneTest() {
    EXPECT_TRUE(Content::LoadProject());
    Content::InstallSceneSource();
  }
};

TEST_F(MainSceneTest, AFreshDeviceStartsWithTheDefaultsAndTheManagersLiveAcrossReloads) {
  engine().LoadSceneNow(1);
  Frames(2);
  ASSERT_TRUE(GameManager::_instance);
  ASSERT_TRUE(GameplayManager::instance);
  ASSERT_TRUE(LevelManager::instance);
  EXPECT_EQ(log_.Count("Setting first timne preferences"), 1);
  EXPECT_EQ(PlayerPrefs::All().size(), 13u);
  GameManager* state = GameManager::_instance.get();
  EXPECT_GE(state->AllBodies.size(), 12u);
  EXPECT_EQ(state->myCurrentRobot.myBody.index, 2);
  EXPECT_EQ(LevelManager::instance->myCurrentLevel, 1);
  EXPECT_EQ(LevelManager::instance->allLevelsD.size(), 100u);
  EXPECT_FALSE(log_.Contains("LevelManager: no GameplayManager"));

  GameplayManager* match = GameplayManager::instance.get();
  LevelManager* levels = LevelManager::instance.get();
  levels->myCurrentLevel = 7;  // state that must outlive the reload
  levels->myCurrentStage = 3;  // the game in progress, which the reload ends
  SceneManager::LoadScene(1);
  Frames(3);
  EXPECT_EQ(GameManager::_instance.get(), state);
  EXPECT_EQ(GameplayManager::instance.get(), match);
  EXPECT_EQ(LevelManager::instance.get(), levels);
  EXPECT_EQ(levels->myCurrentLevel, 7);
  EXPECT_EQ(levels->myCurrentStage, 1);
  EXPECT_EQ(engine().FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(engine().FindObjectsOfType<LevelManager>().size(), 1u);
  EXPECT_EQ(engine().FindObjectsOfType<GameplayManager>().size(), 1u);
  EXPECT_EQ(log_.Count("Setting first timne preferences"), 1);
  EXPECT_EQ(PlayerPrefs::All().size(), 13u);
}

}  // namespace
}  // namespace ra::game
