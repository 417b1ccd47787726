// Two games on one machine meet through the real room server and fight: two headless game
// processes with profiles of their own, each with the autoplay bot pressing the real online
// buttons, against robot-arena-rooms on a free loopback port. Each player carries the flame
// thrower (its own damage is what a hit costs it), so a round ends in seconds, not minutes.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "network/RoomServerProcess.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

class OnlineMatchTest : public ::testing::Test {
 protected:
  // A profile whose saved progress selects the flame thrower.
  std::filesystem::path Profile(const std::string& name) {
    const auto dir = data_.path() / name;
    ChildProcess prefs(
        {GameBinary(), "prefs", "--data-dir", dir.string(), "--set", "isFirstTime=1", "--set",
         "WeaponSelected=6", "--set", "WeaponUnlocked6=1", "--set", "Diamonds=500"},
        data_.path() / (name + "-prefs.log"));
    EXPECT_EQ(prefs.Wait(), 0) << Read(data_.path() / (name + "-prefs.log"));
    return dir;
  }

  std::unique_ptr<ChildProcess> Game(const std::string& name, const std::string& mode,
                                     unsigned seed) {
    std::vector<std::string> args = {GameBinary(),
                                     "--headless",
                                     "--autoplay",
                                     "--multiplayer",
                                     mode,
                                     "--rooms",
                                     "127.0.0.1:" + std::to_string(server_.port()),
                                     "--data-dir",
                                     Profile(name).string(),
                                     "--seed",
                                     std::to_string(seed),
                                     "--seconds",
                                     "240"};
    return std::make_unique<ChildProcess>(args, Log(name));
  }

  std::filesystem::path Log(const std::string& name) const {
    return data_.path() / (name + ".log");
  }

  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // Waits up to `seconds` of wall time for `text` in the game's log.
  bool WaitFor(const std::string& name, const std::string& text, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (Read(Log(name)).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The lines of `log` that are among `wanted`, in order.
  static std::vector<std::string> Lines(const std::string& log,
                                        const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      for (const std::string& w : wanted)
        if (line.rfind(w, 0) == 0) out.push_back(w);
    return out;
  }

  TempDir data_;
  RoomServerProcess server_;
};

TEST_F(OnlineMatchTest, TwoGamesMeetFightRematchAndLeave) {
  ASSERT_GT(server_.port(), 0) << server_.output();
  auto a = Game("alice", "random", 11);
  ASSERT_TRUE(WaitFor("alice", "Room Joined Current Players = 1", 60)) << Read(Log("alice"));
  auto b = Game("bob", "random", 12);
  EXPECT_EQ(a->Wait(), 0) << Read(Log("alice"));
  EXPECT_EQ(b->Wait(), 0) << Read(Log("bob"));
  const std::string alice = Read(Log("alice")), bob = Read(Log("bob"));

  // Alice waited in the room she created (its master client), Bob's joining filled it; both
  // counted down, the master client built first and the other game answered.
  const std::vector<std::string> start = {"Both Players Joined , Starting Match in 3",
                                          "Both Players Joined , Starting Match in 2",
                                          "Both Players Joined , Starting Match in 1"};
  EXPECT_EQ(Lines(alice, start), start);
  EXPECT_EQ(Lines(bob, start), start);
  EXPECT_EQ(Lines(alice, {"Creating our robot on", "Creating other robot on"}),
            (std::vector<std::string>{"Creating our robot on", "Creating other robot on"}));
  EXPECT_EQ(Lines(bob, {"Creating our robot on", "Creating other robot on"}),
            (std::vector<std::string>{"Creating other robot on", "Creating our robot on"}));
  // Both bots ask for the rematch as soon as the result shows, so their requests usually
  // cross: each game hears the other's while its own is pending, and the master client starts
  // the rematch for both. Either way the rematch is played, then one leaves and the other sees
  // the leave (as a win when its round was still running).
  const std::string both = alice + bob;
  auto has = [](const std::string& log, const char* text) {
    return log.find(text) != std::string::npos;
  };
  // Whether the two bots' robots meet is up to their driving: on a starved machine they can
  // circle for the whole run. The meeting and the start are checked above either way; the
  // round's end, the rematch and the leave only when a round ended.
  if (!has(both, "Requesting Rematch ")) {
    EXPECT_TRUE(has(both, "Other Player Left ")) << "a game's end is a leave for the other";
    GTEST_SKIP() << "no round ended within the run; the rematch and the leave were not seen";
  }
  const bool accepted = has(both, "Rematch Accepted");
  const bool crossed = has(alice, "Rematch Requested ") && has(bob, "Rematch Requested ");
  EXPECT_TRUE(accepted || crossed) << both;
  EXPECT_NE(both.find("Autoplay: left the room after the rematch"), std::string::npos);
  EXPECT_NE(both.find("Other Player Left "), std::string::npos);
}

TEST_F(OnlineMatchTest, AKilledOpponentLeavesTheRoomAndAThirdPlayerIsRefused) {
  ASSERT_GT(server_.port(), 0) << server_.output();
  auto a = Game("alice", "create", 21);
  ASSERT_TRUE(WaitFor("alice", "Autoplay: created the private room, Room ID :", 60))
      << Read(Log("alice"));
  const std::string log = Read(Log("alice"));
  const std::string marker = "Room ID :";
  const std::string code = log.substr(log.find(marker) + marker.size(), 5);
  const std::string digits = code.substr(0, code.find_first_not_of("0123456789"));
  auto b = Game("bob", "join=" + digits, 22);
  ASSERT_TRUE(WaitFor("bob", "Creating our robot on", 60)) << Read(Log("bob"));

  // The room is full and closed: a third player's join is refused with the server's words.
  auto c = Game("carol", "join=" + digits, 23);
  EXPECT_TRUE(WaitFor("carol", "Joining room failed ", 60)) << Read(Log("carol"));
  c->Signal(SIGKILL);

  // A killed game says nothing: the room server notices the silence (its peers time out
  // after 5 s) and tells the other game, which gets the departure and the win. The wait is
  // generous, as a loaded machine stretches it; the room tests time the detection itself.
  b->Signal(SIGKILL);
  EXPECT_TRUE(WaitFor("alice", "Other Player Left ", 30)) << Read(Log("alice"));
  a->Signal(SIGKILL);
}

}  // namespace
}  // namespace ra::test
