// robot-arena-services' command line: where it listens, and what it refuses to start with.

#include <gtest/gtest.h>

#include "ServerProcess.h"
#include "support/ChildProcess.h"
#include "support/ListeningSockets.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

// Runs the built server and judges its command line from outside: by the addresses bound to its
// port when it starts, and by its exit status and output when it must refuse a value. Each test
// keeps its database in a temp folder of its own.
TEST(ServerOptionsTest, ListensOnlyOnTheAddressItIsGiven) {
  TempDir dir("ra-services-options");
  ServerProcess loopback({"--db", "sqlite:" + (dir.path() / "db.sqlite").string()});
  ASSERT_NE(loopback.port(), 0);
  // Compares the whole list, so a further address beside loopback fails as well.
  EXPECT_EQ(BoundAddresses("tcp", loopback.port()), std::vector<std::string>{"127.0.0.1"});
}

TEST(ServerOptionsTest, RefusesValuesOutOfRangeNamingTheOption) {
  TempDir dir("ra-services-options");
  struct Case {
    std::vector<std::string> args;
    // A part of the expected output; the first case also checks that the rejected value is quoted.
    std::string says;
  } cases[] = {
      {{"--port", "70000"}, "--port takes a whole number from 0 to 65535, not 70000"},
      {{"--port", "-1"}, "--port takes a whole number from 0 to 65535"},
      {{"--port", "80x"}, "--port takes a whole number from 0 to 65535"},
      {{"--address", "localhost"}, "--address takes an IP address"},
      {{"--address", "300.1.2.3"}, "--address takes an IP address"},
      {{"--threads", "0"}, "--threads takes a whole number from 1 to 256"},
      {{"--token-seconds", "0"}, "--token-seconds takes a whole number from 1"},
      {{"--signins-per-account", "99999999999"}, "--signins-per-account takes a whole number"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A log per case, so a message from an earlier run cannot satisfy a later one.
    const auto log = dir.path() / ("run" + std::to_string(n++));
    // Built by hand because ServerProcess would add its own --port and --address after the case's
    // and wait for a listening line.
    std::vector<std::string> args = {ServerBinary(), "--db",
                                     "sqlite:" + (dir.path() / "db.sqlite").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ChildProcess services(args, log);
    // Waiting first means the log is complete when it is searched.
    EXPECT_EQ(services.Wait(), 2) << c.args[0] << " " << c.args[1];
    EXPECT_NE(ReadFile(log).find(c.says), std::string::npos) << ReadFile(log);
  }
}

}  // namespace
}  // namespace ra::test
