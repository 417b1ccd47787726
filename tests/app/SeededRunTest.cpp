// A seeded headless autoplay run (what scripts/balance runs) plays the same games however the
// machine treats it. The room connection runs on the wall clock: a run stalled for longer than
// the connection's timeout hears of the silent room server at another frame than one that ran
// straight through, and that must not show in what the bot plays.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Strings.h"
#include "support/ChildProcess.h"
#include "support/PipedProcess.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra {
namespace {

namespace fs = std::filesystem;

// A room server that never answers: a bound loopback UDP port nobody reads.
class SilentRoomServer {
 public:
  SilentRoomServer() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentRoomServer() {
    if (fd_ >= 0) close(fd_);
  }
  SilentRoomServer(const SilentRoomServer&) = delete;
  SilentRoomServer& operator=(const SilentRoomServer&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class SeededRunTest : public ::testing::Test {
 protected:
  // A profile at `level` with a new player's purse and first parts, as scripts/balance makes
  // one.
  fs::path Profile(const std::string& name, int level) {
    const fs::path data = dir_.path() / name;
    test::ChildProcess prefs({test::GameBinary(),
                              "prefs",
                              "--data-dir",
                              data.string(),
                              "--set",
                              "isFirstTime=1",
                              "--set",
                              Str("CurrentLevel=", level),
                              "--set",
                              "Diamonds=500",
                              "--set",
                              "BodyUnlocked1=1",
                              "--set",
                              "WeaponUnlocked1=1",
                              "--set",
                              "WheelUnlocked1=1",
                              "--set",
                              "BodySelected=1",
                              "--set",
                              "WeaponSelected=1",
                              "--set",
                              "WheelSelected=1"},
                             dir_.path() / (name + "-prefs.log"));
    EXPECT_EQ(prefs.Wait(), 0) << test::ReadFile(dir_.path() / (name + "-prefs.log"));
    return data;
  }
  std::unique_ptr<test::PipedProcess> Game(const fs::path& data, unsigned seed, int frames) {
    return std::make_unique<test::PipedProcess>(std::vector<std::string>{
        test::GameBinary(), "--headless", "--autoplay", "--seed", Str(seed), "--frames",
        Str(frames), "--data-dir", data.string(), "--rooms", Str("127.0.0.1:", rooms_.port()),
        "--autoplay-report", (data / "report.jsonl").string()});
  }

  test::TempDir dir_;
  SilentRoomServer rooms_;
};

// The line of `lines` that holds `text` first; lines.size() when none does.
std::size_t LineOf(const std::vector<std::string>& lines, const std::string& text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

TEST_F(SeededRunTest, AStallPastTheRoomConnectionsTimeoutChangesNoReport) {
  ASSERT_GT(rooms_.port(), 0);
  // Seed 4 from level 15 plays two attempts at level 15 and one at 16 in these frames (about
  // 80 s of play); a room server's loss in the garage once shifted the second attempt's fight.
  constexpr unsigned kSeed = 4;
  constexpr int kLevel = 15, kFrames = 5000;
  const fs::path straight = Profile("straight", kLevel), stalled = Profile("stalled", kLevel);
  auto first = Game(straight, kSeed, kFrames);
  auto second = Game(stalled, kSeed, kFrames);
  // The second is stopped as the bot opens the garage before its first level, for longer than
  // the 4 s the room connection is given: it hears of the silent server in the garage, on the
  // frame after it goes on, where the first, running straight through, heard of it later.
  ASSERT_FALSE(second->WaitForLine("Setting Pos ").empty()) << second->output();
  second->Signal(SIGSTOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  second->Signal(SIGCONT);
  EXPECT_EQ(first->Wait(), 0) << first->output();
  EXPECT_EQ(second->Wait(), 0) << second->output();

  const std::vector<std::string> lines = second->Lines();
  const std::size_t lost = LineOf(lines, "OnDisconnected(CannotConnect)");
  ASSERT_LT(lost, LineOf(lines, "Total bots")) << "the stalled run heard of the room server "
                                                  "only once its level had begun\n"
                                               << second->output();
  const std::string report = test::ReadFile(straight / "report.jsonl");
  EXPECT_NE(report.find("\"level\":16"), std::string::npos) << report;
  EXPECT_EQ(test::ReadFile(stalled / "report.jsonl"), report);
}

}  // namespace
}  // namespace ra
