// The push stream against hosts that misbehave: a line that never ends is cut at the event cap
// and reported naming the host, memory stays put, and letting go of a stream whose connection
// attempts are dropped never waits for its thread.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/install/InstallLayout.h"
#include "platform/services/Config.h"
#include "platform/services/PushClient.h"
#include "services/HostileServer.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

class PushClientTest : public test::EngineFixture {
 protected:
  ~PushClientTest() override {
    PushClient::Disconnect();
    Config::Load(install::ConfigFile());
  }
  // The services at `host`, with a connection attempt that lasts 30 s.
  void UseServices(const test::HostileServer& host) {
    const auto file = data_.path() / "robot-arena.json";
    std::ofstream(file) << R"({"services": {"url": ")" << host.Url("")
                        << R"(", "connectTimeoutSeconds": 30}})";
    ASSERT_TRUE(Config::Load(file));
  }
};

TEST_F(PushClientTest, ALineThatNeverEndsIsCutReportedNamingTheHostAndReadAgain) {
  test::HostileServer host(test::HostileServer::Behaviour::EndlessLine);
  UseServices(host);
  const std::size_t before = ResidentBytes();
  PushClient::Connect("token");
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (const auto& m : PushClient::TakeMessages()) ADD_FAILURE() << "a message: " << m.title;
        return host.accepted() >= 2;  // cut, then opened again
      },
      10));
  EXPECT_TRUE(log_.Contains("push: the stream from " + host.Url("") + " sent an event over 64 KiB"))
      << "said on the main thread, naming the host";
  EXPECT_LT(ResidentBytes(), before + (64 << 20));
}

TEST_F(PushClientTest, LettingGoOfAStreamStillConnectingNeverWaitsForIt) {
  test::HostileServer host(test::HostileServer::Behaviour::DropConnects);
  UseServices(host);
  PushClient::Connect("token");
  Frames(2);
  const int frames = engine().frameCount();
  PushClient::Connect("another token");  // replaces the first stream
  PushClient::Disconnect();
  Frames(2);
  EXPECT_EQ(engine().frameCount(), frames + 2);
  EXPECT_FALSE(PushClient::connected());
  EXPECT_EQ(host.accepted(), 0);
}

}  // namespace
}  // namespace ra
