// The frame cost of saved progress: one engine frame in which the player's robot collects a
// burst of 50 diamonds (each pickup goes through the wallet as the game's does: the balance
// saved, an analytics event, the listeners told), with the progress saved to a file beside the
// same frame with saving off (no file open: values in memory only). The last line gives both
// and their ratio.

#include <cstdio>
#include <filesystem>

#include "BenchRatio.h"
#include "game/state/Wallet.h"
#include "platform/engine/Application.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

namespace {

constexpr int kDiamonds = 50, kPerDiamond = 4;

// Collects the burst during its frame's Update, as the pickups' triggers do.
class Burst : public ra::Behaviour {
 public:
  void Update() override {
    for (int i = 0; i < kDiamonds; ++i) ra::game::Wallet::Add(kPerDiamond);
  }
};

void Frames(benchmark::State& state, bool saving) {
  const auto data = std::filesystem::temp_directory_path() / "ra-bench-saving";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  ra::Application::SetDataPath(data);
  if (saving) ra::PlayerPrefs::Open(data / "prefs.sqlite");
  ra::Debug::SetSink([](ra::LogType, std::string_view) {});
  {
    ra::Engine engine;
    ra::GameObject::Create("Player")->AddComponent<Burst>();
    engine.Frame(0.02f);  // Start
    for (auto _ : state) engine.Frame(0.02f);
  }
  ra::PlayerPrefs::Close();
  std::filesystem::remove_all(data);
}

void BM_BurstSaved(benchmark::State& state) { Frames(state, true); }
void BM_BurstNotSaved(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_BurstSaved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstNotSaved)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  auto seconds = ra::bench::RunAll(argc, argv);
  const double saved = seconds["BM_BurstSaved"], unsaved = seconds["BM_BurstNotSaved"];
  if (saved > 0 && unsaved > 0)
    std::printf("50-diamond burst: %.1f us per frame saved, %.1f us with saving off: %.2fx\n",
                saved * 1e6, unsaved * 1e6, saved / unsaved);
  return 0;
}
