// Two games on a small cluster of their own, on loopback: robot-arena-services on an SQLite file
// with the room directory on, and two robot-arena-rooms that announce themselves to it. Each
// game is a headless process with the autoplay bot pressing the real online buttons; it
// connects at start to the server its command line names (rooms-z) and asks the directory
// before each room request. rooms-z carries both games' connections and sorts after rooms-b
// when their loads tie, so the directory's first choice is rooms-b: a room there shows that the
// games followed the directory rather than their own settings. Every process is stopped by its
// id when the test ends, also when it fails.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "network/RoomServerProcess.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

class ClusterMatchTest : public ::testing::Test {
 protected:
  ClusterMatchTest() {
    std::ofstream(TicketKey()) << std::string(48, 'k') << '\n';
    std::ofstream(OperatorKey()) << std::string(48, 'o') << '\n';
    services_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--db", "sqlite:" + (dir_.path() / "services.sqlite").string(), "--threads", "4",
        "--signins-per-account", "1000", "--signins-per-address", "1000", "--ticket-key-file",
        TicketKey().string(), "--operator-key-file", OperatorKey().string()});
    if (services_->port() == 0) return;
    home_ = Rooms("rooms-z");
    other_ = Rooms("rooms-b");
  }

  std::filesystem::path TicketKey() const { return dir_.path() / "ticket-key"; }
  std::filesystem::path OperatorKey() const { return dir_.path() / "operator-key"; }
  std::string ServicesUrl() const {
    return "http://127.0.0.1:" + std::to_string(services_->port());
  }
  bool Up() const {
    return services_->port() != 0 && home_ && home_->port() > 0 && other_ && other_->port() > 0;
  }

  // A room server that checks the services' tickets and is in their directory.
  std::unique_ptr<RoomServerProcess> Rooms(const std::string& id) {
    auto rooms = std::make_unique<RoomServerProcess>(std::vector<std::string>{
        "--ticket-key-file", TicketKey().string(), "--services", ServicesUrl(),
        "--operator-key-file", OperatorKey().string(), "--server-id", id});
    EXPECT_FALSE(rooms->WaitForLine("in the room directory").empty()) << rooms->output();
    return rooms;
  }

  // A signed-in game whose bot asks for a room in `mode` and then only drives circles, so the
  // round is still running whenever the test wants it.
  std::unique_ptr<ChildProcess> Game(const std::string& name, const std::string& mode,
                                     unsigned seed) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{GameBinary(), "--headless", "--autoplay", "--social",
                                 "--multiplayer", mode, "--online-drive", "240", "--data-dir",
                                 (dir_.path() / name).string(), "--services", ServicesUrl(),
                                 "--rooms", "127.0.0.1:" + std::to_string(home_->port()), "--seed",
                                 std::to_string(seed), "--seconds", "180"},
        Log(name));
  }

  std::filesystem::path Log(const std::string& name) const { return dir_.path() / (name + ".log"); }

  // Waits up to `seconds` of wall time for `text` to be in `name`'s log `times` times.
  bool WaitFor(const std::string& name, const std::string& text, int seconds, int times = 1) {
    for (int i = 0; i < seconds * 10; ++i) {
      if (Count(ReadFile(Log(name)), text) >= times) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  static int Count(const std::string& log, const std::string& text) {
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // The servers the directory sent `name`'s game to, in order.
  std::vector<std::string> Placements(const std::string& name) const {
    const std::string marker = "PhotonConnect: the room directory sends this game to ";
    std::vector<std::string> out;
    std::istringstream in(ReadFile(Log(name)));
    for (std::string line; std::getline(in, line);)
      if (auto at = line.find(marker); at != std::string::npos) {
        const std::string rest = line.substr(at + marker.size());
        out.push_back(rest.substr(0, rest.find(' ')));
      }
    return out;
  }

  TempDir dir_{"ra-cluster"};
  std::unique_ptr<ServerProcess> services_;
  std::unique_ptr<RoomServerProcess> home_, other_;
};

const std::string kCountedDown = "Both Players Joined , Starting Match in 1";

TEST_F(ClusterMatchTest, RandomPlayersMeetOnOneServerAndAfterItIsKilledMeetOnTheOther) {
  ASSERT_TRUE(Up());
  auto alice = Game("alice", "random", 51);
  ASSERT_TRUE(WaitFor("alice", "Room Joined Current Players = 1", 60)) << ReadFile(Log("alice"));
  auto bob = Game("bob", "random", 52);
  for (const char* name : {"alice", "bob"})
    ASSERT_TRUE(WaitFor(name, "Creating our robot on", 60)) << ReadFile(Log(name));
  // Alice waited where the directory sent her, and it sent Bob to her.
  EXPECT_EQ(Placements("alice"), std::vector<std::string>{"rooms-b"}) << ReadFile(Log("alice"));
  EXPECT_EQ(Placements("bob"), std::vector<std::string>{"rooms-b"}) << ReadFile(Log("bob"));

  // Their server dies mid-round: each game is told as for any lost connection, goes back to
  // the menus and its own server, and its next match goes where the directory now sends it
  // (a placement on the dead server before it leaves the directory is asked again).
  other_->Kill();
  for (const char* name : {"alice", "bob"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(WaitFor(name, "Lost the connection to the room server; reconnecting...", 30))
        << ReadFile(Log(name));
    EXPECT_TRUE(WaitFor(name, kCountedDown, 90, 2)) << ReadFile(Log(name));
    const std::vector<std::string> placed = Placements(name);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.back(), "rooms-z") << ReadFile(Log(name));
    EXPECT_TRUE(WaitFor(name, "Creating our robot on", 30, 2)) << ReadFile(Log(name));
  }
}

TEST_F(ClusterMatchTest, APrivateRoomOnTheOtherServerIsFoundByItsCode) {
  ASSERT_TRUE(Up());
  auto alice = Game("alice", "create", 61);
  const std::string created = "Autoplay: created the private room, Room ID :";
  ASSERT_TRUE(WaitFor("alice", created, 60)) << ReadFile(Log("alice"));
  const std::string log = ReadFile(Log("alice"));
  const std::string after = log.substr(log.find(created) + created.size(), 5);
  const std::string code = after.substr(0, after.find_first_not_of("0123456789"));
  ASSERT_GE(code.size(), 3u) << log;
  EXPECT_EQ(Placements("alice"), std::vector<std::string>{"rooms-b"}) << log;

  // Bob types the code; the directory knows which server holds it.
  auto bob = Game("bob", "join=" + code, 62);
  for (const char* name : {"alice", "bob"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(WaitFor(name, kCountedDown, 60)) << ReadFile(Log(name));
    EXPECT_TRUE(WaitFor(name, "Creating our robot on", 30)) << ReadFile(Log(name));
    // The move to rooms-b was a step of the room request, not a lobby joined.
    EXPECT_EQ(Count(ReadFile(Log(name)), "Joined Lobby..."), 1) << ReadFile(Log(name));
  }
  EXPECT_EQ(Placements("bob"), std::vector<std::string>{"rooms-b"}) << ReadFile(Log("bob"));
}

}  // namespace
}  // namespace ra::test
