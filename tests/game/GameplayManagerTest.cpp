// The diamond balance's single writer: the saved balance, the round's total and the analytics
// event of each change, in one table; the balance stops at the ends of its 32-bit range.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/match/GameplayManager.h"
#include "platform/engine/PlayerPrefs.h"

namespace ra::game {
namespace {

class AddDiamondsTest : public test::GameFixture {
 protected:
  std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> out;
    std::ifstream in(data_.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AddDiamondsTest, EachChangeMovesBalanceAndRoundTotalAndIsReportedUnlessZero) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int balance, amount, after;
    const char* flow;  // null: no event
    double reported;
  };
  const std::vector<Case> cases = {
      {500, 0, 500, nullptr, 0},
      {500, -150, 350, "Sink", 150},
      {500, 4, 504, "Source", 4},
      {10, -30, -20, "Sink", 30},  // no lower bound here
      {kMax - 5, 20000, kMax, "Source", 20000},
      {kMin + 5, -100, kMin, "Sink", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.balance << " + " << c.amount);
    std::filesystem::remove(data_.path() / "analytics.jsonl");
    GameplayManager* match = Make<GameplayManager>("GameplayManager");
    match->totalDiamondsCaughtThisRound = 7;
    PlayerPrefs::SetInt("Diamonds", c.balance);
    match->AddDiamonds(c.amount);
    EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), c.after);
    EXPECT_EQ(match->totalDiamondsCaughtThisRound, 7 + c.amount);
    const auto events = Events();
    if (!c.flow) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0]["event"], "resource");
      EXPECT_EQ(events[0]["flow"], c.flow);
      EXPECT_EQ(events[0]["currency"], "Diamonds");
      EXPECT_EQ(events[0]["amount"], c.reported);
      EXPECT_EQ(events[0]["itemType"], "Gem");
      EXPECT_EQ(events[0]["itemId"], "");
    }
    Destroy(match->gameObject());
    Frames(1);
  }
}

}  // namespace
}  // namespace ra::game
