#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Random.h"

namespace ra {
namespace {

std::vector<std::uint32_t> Draws(RandomStream& s, int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(s.Next());
  return out;
}

// The fault the streams exist for: a bot's stroke, an extra spark or a room code drawn between
// two gameplay draws must not change what the second gameplay draw is.
TEST(RandomTest, EffectsAutoplayAndOnlineDrawsLeaveTheGameplaySequenceAlone) {
  Random::InitState(4242);
  const std::vector<std::uint32_t> alone = Draws(Random::gameplay(), 6);

  Random::InitState(4242);
  std::vector<std::uint32_t> interleaved;
  for (int i = 0; i < 6; ++i) {
    Random::effects().Range(0.0f, 1.0f);
    Random::autoplay().Range(0, 10);
    Random::online().Range(100, 100000);
    interleaved.push_back(Random::gameplay().Next());
    Random::effects().onUnitSphere();
  }
  EXPECT_EQ(interleaved, alone);
}

// One seed fixes every stream: seeding again repeats each, the streams differ from each other,
// and gameplay is the seed's plain sequence (the fights a seed gave before there were streams).
TEST(RandomTest, OneSeedRepeatsEveryStreamAndTheStreamsDiffer) {
  for (std::uint32_t seed : {0u, 1u, 12345u, 0xffffffffu}) {
    SCOPED_TRACE(seed);
    Random::InitState(seed);
    EXPECT_EQ(Random::seed(), seed);
    const auto gameplay = Draws(Random::gameplay(), 4);
    const auto effects = Draws(Random::effects(), 4);
    const auto autoplay = Draws(Random::autoplay(), 4);
    const auto online = Draws(Random::online(), 4);
    const std::vector<std::vector<std::uint32_t>> all = {gameplay, effects, autoplay, online};
    for (std::size_t a = 0; a < all.size(); ++a)
      for (std::size_t b = a + 1; b < all.size(); ++b) EXPECT_NE(all[a], all[b]) << a << " " << b;
    RandomStream plain(seed);
    EXPECT_EQ(gameplay, Draws(plain, 4));

    Random::InitState(seed);
    EXPECT_EQ(Draws(Random::online(), 4), online);
    EXPECT_EQ(Draws(Random::autoplay(), 4), autoplay);
    EXPECT_EQ(Draws(Random::effects(), 4), effects);
    EXPECT_EQ(Draws(Random::gameplay(), 4), gameplay);
  }
}

}  // namespace
}  // namespace ra
