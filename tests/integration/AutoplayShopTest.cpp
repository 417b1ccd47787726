// The autoplay bot visits the garage once per session, before its first game: it buys the
// cheapest part it can afford there, selects it, and goes back to play.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "game/shop/ShopPanel.h"
#include "platform/engine/PlayerPrefs.h"

namespace ra::app {
namespace {

using AutoplayShopTest = GameRunFixture;

TEST_F(AutoplayShopTest, TheBotBuysAndSelectsTheCheapestAffordablePartThenPlays) {
  Start(1, 21, true);
  PlayerPrefs::SetInt("Diamonds", 280);  // the 260-diamond wheels, and nothing else after them
  ASSERT_TRUE(RunUntil(20, [this] { return match()->isGameStarted(); }));
  EXPECT_EQ(PlayerPrefs::GetInt("WheelUnlocked2"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WheelSelected"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 20);
  ASSERT_TRUE(game::ShopPanel::instance) << "it went through the garage";
  EXPECT_FALSE(game::ShopPanel::instance->gameObject()->activeInHierarchy()) << "and left it";

  // Once per session: back on the menu, it plays straight away.
  match()->LeaveGame();
  Frames(2);
  ASSERT_TRUE(Shown("Menu"));
  PlayerPrefs::SetInt("Diamonds", 5000);
  bool opened = false;
  ASSERT_TRUE(RunUntil(10, [&] {
    opened = opened || game::ShopPanel::instance->gameObject()->activeInHierarchy();
    return match()->isGameStarted();
  }));
  EXPECT_FALSE(opened) << "the garage was visited a second time";
}

}  // namespace
}  // namespace ra::app
