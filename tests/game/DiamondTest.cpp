// Diamonds: the developer's gift through the balance's single writer, the bursts of 3 to 7
// diamonds a collision springs, and how a diamond removes itself.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/MatchFixture.h"
#include "game/match/diamondScript.h"
#include "game/state/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "support/AnalyticsEvents.h"

namespace ra::game {
namespace {

class DiamondTest : public test::MatchFixture {
 protected:
  GameplayManager* manager_ = Make<GameplayManager>("GameplayManager");
};

TEST_F(DiamondTest, GiveDiamondsPaysTwentyThousandAsASource) {
  PlayerPrefs::SetInt("isFirstTime", 1);  // not a first start: the balance stays
  PlayerPrefs::SetInt("Diamonds", 7);
  GameManager* gm = Make<GameManager>("GameManager");
  gm->GiveDiamonds();
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 20007);
  auto events = ra::test::AnalyticsEvents("resource");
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

TEST_F(DiamondTest, ADiamondBelowTheWorldIsRemovedOnce) {
  diamondScript* gem = Make<diamondScript>("Gem");
  Frames(1);
  gem->transform()->SetPosition({0, -108.9f, 0});
  Frames(1);
  ASSERT_FALSE(gem->isDestroyed);
  gem->transform()->SetPosition({0, -109.1f, 0});
  Ref<GameObject> alive = gem->gameObject();
  Engine::Current().Frame(kFrame);  // its check runs and its removal is due this frame
  EXPECT_FALSE(alive);
  // A second request before the removal changes nothing: one removal was scheduled.
  diamondScript* other = Make<diamondScript>("Gem");
  other->LocalDestroy();
  other->LocalDestroy();
  EXPECT_TRUE(other->isDestroyed);
  Frames(1);
}

TEST_F(DiamondTest, DiamondsGoAwayWhenAGameStartsIsLeftOrRestarts) {
  for (Event<>* e : {&GameplayManager::OnGameStarted, &GameplayManager::onGameLeave,
                     &GameplayManager::OnMultiplayerRestarted}) {
    std::vector<Ref<GameObject>> gems;
    for (int i = 0; i < 3; ++i) gems.push_back(Make<diamondScript>("Gem")->gameObject());
    e->Raise();
    Frames(1);
    for (const auto& g : gems) EXPECT_FALSE(g);
  }
  // A disabled diamond has let go of the events.
  diamondScript* gem = Make<diamondScript>("Gem");
  gem->gameObject()->SetActive(false);
  GameplayManager::OnGameStarted.Raise();
  EXPECT_FALSE(gem->isDestroyed);
}

}  // namespace
}  // namespace ra::game
