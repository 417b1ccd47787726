// The wallet: every payer reaches the saved balance through it, with or without a match
// manager in the scene, and the match manager's round total and label follow every change.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "game/GameFixture.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/state/GameManager.h"
#include "game/state/Wallet.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ra::game {
namespace {

class WalletTest : public test::GameFixture {
 protected:
  // Set in the constructor, so the value is already stored when a test body creates a GameManager
  // or GameplayManager.
  WalletTest() { PlayerPrefs::SetInt("isFirstTime", 1); }
};

TEST_F(WalletTest, EveryPayerChangesTheBalanceWithoutAMatchManager) {
  struct Case {
    const char* payer;
    std::function<void()> pay;
    int from, to;
  };
  // The gift adds 20000 to 5. INT_MAX - 3 plus 10 would pass the top by 7 and stops at INT_MAX,
  // while 3 - 10 stops at 0 instead of going to -7.
  const Case cases[] = {
      {"developer gift", [this] { Make<GameManager>("GM")->GiveDiamonds(); }, 5, 20005},
      {"a spend", [] { Wallet::Add(-150); }, 500, 350},
      {"past the top", [] { Wallet::Add(10); }, INT_MAX - 3, INT_MAX},
      {"past the bottom", [] { Wallet::Add(-10); }, 3, 0},
  };
  for (const Case& c : cases) {
    // Each case writes its own starting balance straight to the prefs, so no case depends on the
    // one before, and a wallet that kept an old balance in memory would fail.
    PlayerPrefs::SetInt("Diamonds", c.from);
    c.pay();
    EXPECT_EQ(Wallet::Balance(), c.to) << c.payer;
    EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), c.to) << c.payer;
  }
  EXPECT_FALSE(GameplayManager::instance);
}

TEST(WalletArithmeticTest, SumsAndProductsStopAtTheEndsOfTheIntRange) {
  struct Case {
    int a, b, sum, product;
  };
  // INT_MAX / 9 is 238609294, and 9 times that is 2147483646, which still fits. One more gives
  // 2147483655, past 2147483647, so the product stops at INT_MAX. Likewise -1 * INT_MIN would be
  // one above INT_MAX.
  const Case cases[] = {
      {3, 7, 10, 21},
      {0, INT_MAX, INT_MAX, 0},
      {9, INT_MAX, INT_MAX, INT_MAX},
      {9, INT_MAX / 9 + 1, INT_MAX / 9 + 10, INT_MAX},  // the first level whose 9x wraps
      {9, INT_MAX / 9, INT_MAX / 9 + 9, INT_MAX / 9 * 9},
      {-2, INT_MAX, INT_MAX - 2, INT_MIN},
      {9, INT_MIN, INT_MIN + 9, INT_MIN},
      {-1, INT_MIN, INT_MIN, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wallet::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(Wallet::SaturatingMultiply(c.a, c.b), c.product) << c.a << " * " << c.b;
    // The swapped order must give the same product, which catches a range check that looks at only
    // one operand.
    EXPECT_EQ(Wallet::SaturatingMultiply(c.b, c.a), c.product) << c.b << " * " << c.a;
  }
}

TEST_F(WalletTest, TheRoundTotalAndTheLabelFollowEveryPayer) {
  PlayerPrefs::SetInt("Diamonds", 100);
  GameObject* label = GameObject::Create("DiamondLabel");
  Text* text = label->AddComponent<Text>();
  GameplayManager* match =
      Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) { m.Diamonds = text; });
  Make<LevelManager>("LevelManager");
  match->AddDiamonds(4);
  Make<GameManager>("GM")->GiveDiamonds();
  LevelManager::instance->myCurrentLevel = 3;
  // The spend lowers the round total too: 4 + 20000 - 4 = 20000, and with the starting 100 the
  // label reads 20100. Level 3 is set just before, yet the amount is not multiplied by it.
  Wallet::Add(-4);
  EXPECT_EQ(match->totalDiamondsCaughtThisRound, 20000);
  EXPECT_EQ(text->text, "20100");

  // A destroyed match manager stops listening; the wallet still pays.
  Destroy(match->gameObject());
  // Gives the destruction a frame to take effect before the next payment.
  Frames(1);
  Wallet::Add(1);
  EXPECT_EQ(Wallet::Balance(), 20101);
}

}  // namespace
}  // namespace ra::game
