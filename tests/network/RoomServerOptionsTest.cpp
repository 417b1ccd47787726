// robot-arena-rooms' command line: where it listens, and what it refuses to start with.

#include <gtest/gtest.h>

#include "network/RoomServerProcess.h"
#include "platform/install/InstallLayout.h"
#include "support/BuildTree.h"
#include "support/ChildProcess.h"
#include "support/ListeningSockets.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

// Runs the room server binary two ways. The listening test goes through RoomServerProcess, which
// picks a free port and reads it from the server's output, then compares the addresses bound
// there. The refusal test starts the binary directly, because it needs the exit code and expects
// no listening line.
const std::string kRooms = (BinaryDir() / "server" / "rooms" / "robot-arena-rooms").string();

TEST(RoomServerOptionsTest, ServesAllInterfacesByDefaultAndOnlyLoopbackWhenAsked) {
  RoomServerProcess everywhere({}, RoomServerProcess::Bind::ServerDefault);
  ASSERT_NE(everywhere.port(), 0) << everywhere.output();
  // Whole lists are compared, so an extra bound address fails too.
  EXPECT_EQ(BoundAddresses("udp", everywhere.port()), std::vector<std::string>{"0.0.0.0"});
  RoomServerProcess loopback({"--address", "127.0.0.1"});
  ASSERT_NE(loopback.port(), 0) << loopback.output();
  EXPECT_EQ(BoundAddresses("udp", loopback.port()), std::vector<std::string>{"127.0.0.1"});
  EXPECT_FALSE(loopback.WaitForLine("of 127.0.0.1").empty());
}

TEST(RoomServerOptionsTest, RefusesValuesOutOfRangeNamingTheOption) {
  TempDir dir("ra-rooms-options");
  // `says` need only occur somewhere in the output.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--port", "70000"}, "--port takes 0 to 65535"},
      {{"--port", "-1"}, "--port takes 0 to 65535"},
      {{"--address", "localhost"}, "--address takes an IPv4 address"},
      {{"--address", "300.1.2.3"}, "--address takes an IPv4 address"},
      {{"--address", "10.0.0.1 "}, "--address takes an IPv4 address"},
      {{"--max-rooms", "0"}, "--max-rooms takes 1 to 1000000"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A log per case (run0, run1, ...) keeps one refusal's message from satisfying the next case.
    const auto log = dir.path() / ("run" + std::to_string(n++));
    std::vector<std::string> args = {kRooms, "--config", install::ConfigFile().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ChildProcess rooms(args, log);
    // On failure this reads two arguments, so each case needs an option and a value.
    EXPECT_EQ(rooms.Wait(), 2) << c.args[0] << " " << c.args[1];
    EXPECT_NE(ReadFile(log).find(c.says), std::string::npos) << ReadFile(log);
  }
}

}  // namespace
}  // namespace ra::test
