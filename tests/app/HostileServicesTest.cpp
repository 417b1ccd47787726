// The game against services hosts that misbehave (an endless answer, an answer trickling in a
// byte every few seconds): it plays its frames, keeps its memory, and ends when its run ends,
// not when the host lets go.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "services/HostileServer.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::app {
namespace {

// A process's resident memory in bytes; 0 once it is gone.
std::size_t ResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

TEST(HostileServicesTest, TheGameEndsOnTimeWithBoundedMemoryWhateverTheServicesHostDoes) {
  using B = test::HostileServer::Behaviour;
  for (B behaviour : {B::Trickle, B::EndlessBody}) {
    test::HostileServer host(behaviour);  // a trickle of 1000 bytes lasts 50 minutes
    SCOPED_TRACE(host.Url(""));
    test::TempDir dir;
    // 120 frames kept to the wall clock (an online run): two seconds of play.
    test::ChildProcess game(
        {test::GameBinary(), "--headless", "--social", "--frames", "120", "--services",
         host.Url(""), "--data-dir", (dir.path() / "player").string()},
        dir.path() / "game.log");
    std::size_t peak = 0;
    // Generous for a loaded machine, yet far short of what the host would hold the game for.
    for (int i = 0; i < 1500 && game.Running(); ++i) {
      peak = std::max(peak, ResidentBytes(game.pid()));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(game.Running()) << "the game outlived its run\n"
                                 << test::ReadFile(dir.path() / "game.log");
    EXPECT_EQ(game.Wait(), 0) << test::ReadFile(dir.path() / "game.log");
    EXPECT_GT(host.accepted(), 0) << "the game never called the host";
    EXPECT_LT(peak, std::size_t{512} << 20) << "the game grew with the answer";
  }
}

}  // namespace
}  // namespace ra::app
