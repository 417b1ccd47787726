// Two games on one profile: the second says the profile is in use and does not start, so the
// first's progress is never overwritten from a stale copy; a lock left by a killed game does not
// block the next one.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/Options.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::app {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;

class ProfileInUseTest : public ::testing::Test {
 protected:
  // A headless autoplayed game on the test's profile; open-ended unless `frames` is given.
  std::unique_ptr<test::ChildProcess> Game(const std::string& output,
                                           const char* frames = nullptr) {
    std::vector<std::string> args = {test::GameBinary(), "--headless",  "--autoplay", "--seed", "3",
                                     "--data-dir",       data_.string()};
    if (frames) args.insert(args.end(), {"--frames", frames});
    return std::make_unique<test::ChildProcess>(args, dir_.path() / output);
  }

  // Waits until a started game has written its first-run defaults, the sign that it holds the
  // profile.
  bool Started(test::ChildProcess& game, const std::string& output) {
    for (int i = 0; i < 3000 && game.Running(); ++i) {
      if (ReadFile(dir_.path() / output).find("Setting first timne preferences") !=
          std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::string Prefs(std::vector<const char*> extra, int& code) {
    std::vector<const char*> args = {"robot-arena", "prefs", "--data-dir", data_.c_str()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string error;
    auto o = ParseOptions(static_cast<int>(args.size()), args.data(), error);
    EXPECT_TRUE(o) << error;
    std::ostringstream out, err;
    code = RunPrefs(*o, out, err);
    return out.str() + err.str();
  }

  test::TempDir dir_;
  fs::path data_ = dir_.path() / "player";
};

TEST_F(ProfileInUseTest, ASecondGameOnTheProfileRefusesToStartAndTheFirstKeepsItsProgress) {
  auto first = Game("first.log");
  ASSERT_TRUE(Started(*first, "first.log")) << ReadFile(dir_.path() / "first.log");

  auto second = Game("second.log", "30");
  EXPECT_EQ(second->Wait(), 1);
  const std::string said = ReadFile(dir_.path() / "second.log");
  EXPECT_NE(said.find("robot-arena: the profile in " + data_.string() +
                      " is in use by another game (process " + std::to_string(first->pid()) +
                      "); close that game first"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Setting first timne preferences"), std::string::npos) << said;

  // Changing values under the running game would be undone by its next write.
  int code = 0;
  EXPECT_NE(Prefs({"--set", "Diamonds=9000"}, code).find("in use by another game"),
            std::string::npos);
  EXPECT_EQ(code, 1);

  first->Signal(SIGTERM);
  EXPECT_EQ(first->Wait(), 0);
  const std::string kept = Prefs({}, code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(kept.find("isFirstTime = 1\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("Diamonds = 9000"), std::string::npos) << kept;

  // With the first game gone the profile is free again.
  EXPECT_EQ(Game("third.log", "5")->Wait(), 0) << ReadFile(dir_.path() / "third.log");
}

TEST_F(ProfileInUseTest, TheLockOfAKilledGameDoesNotBlockTheNext) {
  auto killed = Game("killed.log");
  ASSERT_TRUE(Started(*killed, "killed.log")) << ReadFile(dir_.path() / "killed.log");
  killed->Signal(SIGKILL);
  EXPECT_EQ(killed->Wait(), -SIGKILL);
  ASSERT_TRUE(fs::exists(data_ / "game.lock")) << "the killed game's lock file stays behind";

  auto next = Game("next.log", "5");
  EXPECT_EQ(next->Wait(), 0) << ReadFile(dir_.path() / "next.log");
}

}  // namespace
}  // namespace ra::app
