// The game killed at random points of its very first launch: whatever the point, the saved
// progress holds either every first-run default or none, and the next launch ends up with all
// of them (a launch killed between the first-run flag and the diamonds used to lose the
// starting diamonds for good).

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Strings.h"
#include "support/BuildTree.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace ra {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The defaults of a first launch; the autoplayed launch may have changed some since.
const Pairs kFirstRun = {{"BodySelected", "1"},  {"BodyUnlocked1", "1"},  {"CurrentLevel", "1"},
                         {"Diamonds", "500"},    {"WeaponSelected", "1"}, {"WeaponUnlocked1", "1"},
                         {"WheelSelected", "1"}, {"WheelUnlocked1", "1"}, {"isFirstTime", "1"},
                         {"myBody", "1"},        {"myStage", "1"},        {"myWeapons", "1"},
                         {"myWheels", "1"}};

Pairs Saved(const fs::path& data) {
  test::LogCapture quiet;
  PlayerPrefs::Open(data / "prefs.sqlite");
  Pairs all = PlayerPrefs::All();
  PlayerPrefs::Close();
  return all;
}

// How many of the first-run keys `saved` holds.
std::size_t FirstRunKeys(const Pairs& saved) {
  return std::count_if(kFirstRun.begin(), kFirstRun.end(), [&](const auto& d) {
    return std::any_of(saved.begin(), saved.end(),
                       [&](const auto& s) { return s.first == d.first; });
  });
}

// A headless launch, `args` added; killed at its `killAt`-th durable write when that is not 0.
// The exit code, or minus the signal.
int Launch(const fs::path& data, std::vector<std::string> args, int killAt) {
  std::vector<std::string> env;
  if (killAt > 0)
    env = {Str("LD_PRELOAD=", (test::BinaryDir() / "tests" / "libra-kill-at-sync.so").string()),
           Str("RA_KILL_AT_SYNC=", killAt), "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
  args.insert(args.begin(),
              {test::GameBinary(), "--headless", "--seed", "1", "--data-dir", data.string()});
  test::ChildProcess game(args, data.parent_path() / "game.log", env);
  return game.Wait();
}

TEST(FirstLaunchKillTest, AKillAnywhereLeavesEveryFirstRunDefaultOrNoneAndTheNextLaunchAll) {
  // An autoplayed first launch makes a write durable some tens of times: the new file's layout,
  // the defaults, then the bot's purchases and diamonds. Seeded, so a failing point comes back
  // on every run.
  std::vector<int> points(30);
  std::iota(points.begin(), points.end(), 1);
  std::shuffle(points.begin(), points.end(), std::mt19937(12));
  points.resize(12);
  int killedBefore = 0, killedAfter = 0;
  for (int point : points) {
    SCOPED_TRACE(Str("killed at durable write ", point));
    test::TempDir dir;
    const fs::path data = dir.path() / "player";
    const int code = Launch(data, {"--autoplay", "--frames", "400"}, point);
    ASSERT_TRUE(code == -SIGKILL || code == 0) << code;
    if (code == -SIGKILL) {
      const std::size_t left = FirstRunKeys(Saved(data));
      EXPECT_TRUE(left == 0 || left == kFirstRun.size())
          << "a killed first launch left " << left << " of the " << kFirstRun.size()
          << " first-run keys";
      ++(left == 0 ? killedBefore : killedAfter);
    }
    if (code == -SIGKILL && FirstRunKeys(Saved(data)) == 0) {
      EXPECT_EQ(Launch(data, {"--frames", "5"}, 0), 0);
      EXPECT_EQ(Saved(data), kFirstRun) << "the next launch is a first launch";
    } else {
      EXPECT_EQ(FirstRunKeys(Saved(data)), kFirstRun.size());
    }
  }
  // Both sides of the defaults' commit were hit, or the test proved nothing.
  EXPECT_GT(killedBefore, 0);
  EXPECT_GT(killedAfter, 0);
}

}  // namespace
}  // namespace ra
