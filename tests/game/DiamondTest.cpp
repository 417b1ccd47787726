// Diamonds: the developer's gift through the balance's single writer, and the bursts of 3 to 7
// diamonds a collision springs.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/MatchFixture.h"
#include "game/state/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"

namespace ra::game {
namespace {

class DiamondTest : public test::MatchFixture {
 protected:
  std::vector<nlohmann::json> Resources() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(data_.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == "resource") out.push_back(j);
    }
    return out;
  }

  GameplayManager* manager_ = Make<GameplayManager>("GameplayManager");
};

TEST_F(DiamondTest, GiveDiamondsPaysTwentyThousandAsASource) {
  PlayerPrefs::SetInt("isFirstTime", 1);  // not a first start: the balance stays
  PlayerPrefs::SetInt("Diamonds", 7);
  GameManager* gm = Make<GameManager>("GameManager");
  gm->GiveDiamonds();
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 20007);
  auto events = Resources();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["flow"], "Source");
  EXPECT_EQ(events[0]["amount"], 20000.0);
}

TEST_F(DiamondTest, ABurstHoldsThreeToSevenDiamondsAroundThePoint) {
  Write("prefabs/Gem.json", R"({"name": "Gem"})");
  manager_->diamondPrefab = Prefab::Load("Gem");
  std::map<int, int> sizes;
  const Vector3 point{10, 3, -4};
  for (int burst = 0; burst < 400; ++burst) {
    manager_->ProduceDiamonds(point);
    int n = 0;
    for (GameObject* r : Engine::Current().roots()) {
      if (r->name != "Gem") continue;
      ++n;
      Vector3 p = r->transform()->position();
      EXPECT_LE(std::fabs(p.x - point.x), 1.5f);
      EXPECT_EQ(p.y, point.y);
      EXPECT_LE(std::fabs(p.z - point.z), 1.5f);
      Destroy(r);
    }
    ++sizes[n];
    Frames(1);
  }
  ASSERT_EQ(sizes.begin()->first, 3);
  ASSERT_EQ(sizes.rbegin()->first, 7);
  // Three diamonds come with probability 1/5; seven with 4/5 · 3/5 · 2/5 · 1/5 = 24/625.
  EXPECT_NEAR(sizes[3] / 400.0, 0.2, 0.06);
  EXPECT_GT(sizes[7], 0);
}

}  // namespace
}  // namespace ra::game
