// The push stream against hosts that misbehave: a line that never ends is cut at the event cap
// and reported naming the host, memory stays put, and letting go of a stream whose connection
// attempts are dropped never waits for its thread; a busy answer's Retry-After holds the next
// attempt back, and a stream that closes is opened again without losing a push.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/install/InstallLayout.h"
#include "platform/services/Config.h"
#include "platform/services/PushClient.h"
#include "platform/services/api/ServicesApi.h"
#include "services/HostileServer.h"
#include "services/LoopbackServer.h"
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
  template <class Host>
  void UseServices(const Host& host) {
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

// The wait the stream logged before its next attempt, in ms; -1 before one is logged.
int LoggedWaitMs(const test::LogCapture& log) {
  for (const std::string& text : log.texts())
    if (const auto at = text.find("; opening it again in "); at != std::string::npos)
      return std::stoi(text.substr(at + 22));
  return -1;
}

TEST_F(PushClientTest, ABusyAnswersRetryAfterHoldsTheNextAttemptBack) {
  test::LoopbackServer host;
  host.Handle(std::string(api::kPushStreamPath),
              [](const httplib::Request&, httplib::Response& res) {
                res.status = 503;
                res.set_header("Retry-After", "7");
              });
  UseServices(host);
  PushClient::Connect("token");
  ASSERT_TRUE(FramesUntil(
      [&] {
        PushClient::TakeMessages();
        return LoggedWaitMs(log_) >= 0;
      },
      10));
  EXPECT_TRUE(log_.Contains("push: the stream from " + host.Url("") + " answered 503"));
  EXPECT_GE(LoggedWaitMs(log_), 7000);
  EXPECT_EQ(host.hits(std::string(api::kPushStreamPath)), 1) << "no attempt meanwhile";
}

TEST_F(PushClientTest, AStreamThatClosesIsOpenedAgainFromItsLastPushAndLosesNone) {
  test::LoopbackServer host;
  std::vector<std::string> lastIds;  // the Last-Event-ID of each open, on the server's thread
  std::mutex mutex;
  host.Handle(std::string(api::kPushStreamPath), [&](const httplib::Request& req,
                                                     httplib::Response& res) {
    std::lock_guard lock(mutex);
    lastIds.push_back(req.get_header_value("Last-Event-ID"));
    // Each open carries the push after the acknowledged one, then the stream closes.
    const std::string id = std::to_string(lastIds.size());
    res.set_content("id: " + id + "\nevent: push\ndata: {\"notification\": {\"title\": \"push " +
                        id + "\"}}\n\n",
                    "text/event-stream");
  });
  UseServices(host);
  PushClient::Connect("token");
  std::vector<std::string> titles;
  ASSERT_TRUE(FramesUntil(
      [&] {
        for (const auto& m : PushClient::TakeMessages()) titles.push_back(m.title);
        return titles.size() >= 2;
      },
      10));
  EXPECT_EQ(titles[0], "push 1");
  EXPECT_EQ(titles[1], "push 2");
  std::lock_guard lock(mutex);
  EXPECT_EQ(lastIds[0], "");
  EXPECT_EQ(lastIds[1], "1") << "the reopened stream acknowledges what arrived";
  const int wait = LoggedWaitMs(log_);
  EXPECT_TRUE(wait >= 500 && wait <= 1500) << wait << " ms after a stream that was open";
}

}  // namespace
}  // namespace ra
