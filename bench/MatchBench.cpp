// One fixed step of a level-60 stage as the game plays it headless: the real main scene and
// content, five computer robots and the player's robot fighting on the arena, a pair of arms of
// 100 segments each, and 50 diamonds, through the whole engine frame (input, the robots' steps,
// physics and contacts, updates, effects and UI layout; like the headless game it draws
// nothing). The last line gives the CPU time per fixed step and how many times faster than real
// time the match runs on one core: the CPU time, as a loaded machine stretches the wall clock.
//
// The match is started once; each timed run of kSteps steps starts a new game on the same
// arena first, so every run sees a fresh wave rather than the leftovers of the last one.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "game/boot/Boot.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"

namespace {

using ra::game::GameplayManager;

constexpr float kDt = 0.02f;  // one frame of one fixed step
constexpr int kSteps = 250, kArmPoints = 100, kDiamonds = 50;

class MatchStage {
 public:
  MatchStage() {
    // A folder of its own, so two runs side by side (before and after a change) share no prefs.
    const auto data =
        std::filesystem::temp_directory_path() / ("ra-bench-match-" + std::to_string(::getpid()));
    data_ = data;
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ra::Application::SetDataPath(data);
    ra::PlayerPrefs::Open(data / "prefs.sqlite");
    ra::PlayerPrefs::SetInt("isFirstTime", 1);
    ra::PlayerPrefs::SetInt("CurrentLevel", 60);
    for (const char* key : {"BodySelected", "WeaponSelected", "WheelSelected"})
      ra::PlayerPrefs::SetInt(key, 1);
    ra::Debug::SetSink([](ra::LogType, std::string_view) {});  // the fight's log is not timed
    ra::game::BootOptions boot;
    boot.seed = 60;
    ra::game::Boot(engine_, boot);
    // As the headless game runs: the frame advances effects and lays out the UI, draws nothing.
    if (ra::RenderSystem* render = ra::RenderSystem::Current()) render->SetDrawing(false);
    engine_.Frame(kDt);
  }
  ~MatchStage() {
    ra::PlayerPrefs::Close();
    std::filesystem::remove_all(data_);
  }

  // A new game on the arena, with the arms and the diamonds; false when the stage is short of
  // what it should hold.
  bool Begin() {
    GameplayManager* match = GameplayManager::instance.get();
    ra::game::InputManager* box = ra::game::InputManager::instance.get();
    if (!match || !box) return false;
    match->StartGame();
    box->MovementPoints.clear();
    for (int i = 0; i < kArmPoints; ++i)
      box->MovementPoints.push_back({0.1f * static_cast<float>(i), 0.02f * static_cast<float>(i)});
    match->CreateArms();
    const ra::Vector3 middle = match->currentbase->transform()->position() + ra::Vector3{0, 2, 0};
    for (int i = 0; i < kDiamonds; ++i)
      ra::Instantiate(
          match->diamondPrefab,
          middle + ra::Vector3{static_cast<float>(i % 10) - 5, 0, static_cast<float>(i / 10) - 2},
          ra::Quaternion::identity());
    engine_.Frame(kDt);  // the arms' old pair and the last game's diamonds go
    return match->GeneratedAI.size() == 5 && match->leftArmParts.size() == kArmPoints;
  }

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
