// One fixed step of a level-60 stage as the game plays it headless: the real main scene and
// content, five computer robots and the player's robot fighting on the arena, a pair of arms of
// 100 segments each, and 50 diamonds, through the whole engine frame (input, the robots' steps,
// physics and contacts, updates, effects and UI layout; like the headless game it draws
// nothing). The last line gives the CPU time per fixed step and how many times faster than real
// time the match runs on one core: the CPU time, as a loaded machine stretches the wall clock.
//
// The match is started once; each timed run of kSteps steps starts a new game on the same
// arena first, so every run sees a fresh wave rather than the leftovers of the last one.

#include <cstdio>
#include <filesystem>

#include "BenchRatio.h"
#include "FightStage.h"
#include "game/boot/Boot.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

namespace {

constexpr float kDt = 0.02f;  // one frame of one fixed step
constexpr int kSteps = 250, kArmPoints = 100, kDiamonds = 50;

class MatchStage {
 public:
  MatchStage() : data_(ra::bench::OpenFightPrefs("bench-match")) {
    ra::game::BootOptions boot;
    boot.seed = 60;
    ra::game::Boot(engine_, boot);
    // As the headless game runs: the frame advances effects and lays out the UI, draws nothing.
    if (ra::RenderSystem* render = ra::RenderSystem::Current()) render->SetDrawing(false);
    engine_.Frame(kDt);
  }
  ~MatchStage() { ra::bench::CloseFightPrefs(data_); }

  // A new game on the arena, with the arms and the diamonds; false when the stage is short of
  // what it should hold.
  bool Begin() { return ra::bench::BeginFight(engine_, kDt, kArmPoints, kDiamonds); }

  void Step() { engine_.Frame(kDt); }
  std::uint64_t steps() const { return engine_.fixedStepCount(); }

 private:
  std::filesystem::path data_;
  ra::Engine engine_;
};

MatchStage& Stage() {
  static MatchStage stage;
  return stage;
}

void BM_MatchStep(benchmark::State& state) {
  MatchStage& stage = Stage();
  std::uint64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!stage.Begin()) {
      state.SkipWithError("the level-60 stage is not complete: check the main scene's content");
      return;
    }
    const std::uint64_t before = stage.steps();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) stage.Step();
    steps += stage.steps() - before;
  }
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_MatchStep)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  auto seconds = ra::bench::RunAll(argc, argv, ra::bench::Clock::kCpu);
  const auto it = seconds.find("BM_MatchStep/iterations:8");
  if (it == seconds.end()) return 1;
  const double perStep = it->second / kSteps;
  std::printf("match step: %.3f ms of CPU per fixed step, realtime factor %.1f\n", perStep * 1000,
              kDt / perStep);
  return 0;
}
