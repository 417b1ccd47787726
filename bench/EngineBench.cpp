// One frame of the engine loop with 10,000 objects, each with one Update behaviour, against
// a plain loop making the same virtual calls. The difference is what the engine's walk costs
// (list checks, pending starts, routine and destruction passes).

#include <cstdio>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

constexpr int kObjects = 10000;

class Spinner : public ra::Behaviour {
 public:
  float angle = 0;
  void Update() override { angle += 0.5f; }
};

void BM_EngineFrame(benchmark::State& state) {
  ra::Engine engine;
  std::vector<Spinner*> spinners;
  for (int i = 0; i < kObjects; ++i)
    spinners.push_back(ra::GameObject::Create("s")->AddComponent<Spinner>());
  engine.Frame(1.0f / 60.0f);  // Start everything
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
  benchmark::DoNotOptimize(spinners.front()->angle);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainLoop(benchmark::State& state) {
  ra::Engine engine;  // same objects, same memory layout
  std::vector<ra::Behaviour*> behaviours;
  for (int i = 0; i < kObjects; ++i)
    behaviours.push_back(ra::GameObject::Create("s")->AddComponent<Spinner>());
  for (auto _ : state)
    for (ra::Behaviour* b : behaviours) b->Update();
  benchmark::DoNotOptimize(behaviours.front());
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  auto t = ra::bench::RunAll(argc, argv);
  double ours = t["BM_EngineFrame"] * 1e6, plain = t["BM_PlainLoop"] * 1e6;
  std::printf("engine frame: ours %.1f us, plain %.1f us, ratio %.2f\n", ours, plain,
              plain > 0 ? ours / plain : 0.0);
  return 0;
}
