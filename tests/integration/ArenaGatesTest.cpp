// An arena's gates sink open when its stage starts, and only that arena's.

#include <gtest/gtest.h>

#include "GameRunFixture.h"

namespace ra::app {
namespace {

using ArenaGatesTest = GameRunFixture;

float GateHeight(const Ref<GameObject>& arena, const char* gate) {
  return arena->transform()->Find(gate)->position().y;
}

TEST_F(ArenaGatesTest, ThePlayingArenasGatesSinkThreeUnitsWhenItsStageStarts) {
  Start(12, 4, false);  // a level of several stages
  Frames(2);
  ASSERT_GE(match()->Basis.size(), 2u);
  // Read before play is pressed, while the gates are still shut. The second arena is measured
  // against it too, so both arenas' gates must rest at the same height.
  const float closed = GateHeight(match()->Basis[0], "LeftGate");
  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  ASSERT_TRUE(RunUntil(5, [&] {
    // With closed at 1, a gate counts as sunk from -1.979 down; this limits its height from above
    // only.
    return GateHeight(match()->Basis[0], "LeftGate") <= closed - 3 + 0.021f &&
           GateHeight(match()->Basis[0], "RightGate") <= closed - 3 + 0.021f;
  })) << "the first arena's gates did not sink";
  // Thirty more frames expose a gate that sinks on past three units or rises again, which the
  // one-sided wait lets through.
  Frames(30);
  EXPECT_NEAR(GateHeight(match()->Basis[0], "LeftGate"), closed - 3, 0.021f) << "they stay";
  EXPECT_EQ(GateHeight(match()->Basis[1], "LeftGate"), closed) << "the next stage's wait";

  match()->StartNextStage();
  ASSERT_TRUE(RunUntil(5, [&] {
    return GateHeight(match()->Basis[1], "RightGate") <= closed - 3 + 0.021f;
  })) << "the second arena's gates did not sink at its stage";
}

}  // namespace
}  // namespace ra::app
