#include "platform/engine/Random.h"

namespace ra {

namespace {
// The other streams' seeds: the seed mixed with the stream's number (a murmur finaliser), so
// neighbouring seeds give unrelated sequences and no stream repeats another.
std::uint32_t Derived(std::uint32_t seed, std::uint32_t stream) {
  std::uint32_t h = seed ^ (stream * 0x9e3779b9u);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

struct Streams {
  std::uint32_t seed = 0;
  RandomStream gameplay, effects, autoplay, online;
  void Init(std::uint32_t s) {
    seed = s;
    gameplay.Seed(s);
    effects.Seed(Derived(s, 1));
    autoplay.Seed(Derived(s, 2));
    online.Seed(Derived(s, 3));
  }
};

Streams& S() {
  static Streams s = [] {
    Streams st;
    st.Init(1);  // a run that never seeds still repeats
    return st;
  }();
  return s;
}
}  // namespace

void Random::InitState(std::uint32_t seed) { S().Init(seed); }
std::uint32_t Random::seed() { return S().seed; }
RandomStream& Random::gameplay() { return S().gameplay; }
RandomStream& Random::effects() { return S().effects; }
RandomStream& Random::autoplay() { return S().autoplay; }
RandomStream& Random::online() { return S().online; }

}  // namespace ra
