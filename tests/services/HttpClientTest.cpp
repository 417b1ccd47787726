// The HTTP client against a real server on loopback: answers, failures, a slow service that
// must not stall frames, overlapping requests, and the time-service client's settings.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"
#include "platform/services/Config.h"
#include "platform/services/HttpClient.h"
#include "platform/services/TimeService.h"
#include "services/HostileServer.h"
#include "services/LoopbackServer.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// Awaits requests in routines, the way game components do, and records the answers in the
// order they complete.
class Fetcher : public Behaviour {
 public:
  // Holds answers in completion order, not in the order of the Fetch calls, so a test tells
  // requests apart by tag. A test that loops over cases clears it before each one.
  std::vector<std::pair<std::string, HttpResponse>> done;
  void Fetch(std::string tag, std::shared_ptr<Async<HttpResponse>> op) {
    StartCoroutine(Await(std::move(tag), std::move(op)));
  }

 private:
  // Both parameters are taken by value because the coroutine outlives the Fetch call that starts
  // it; references would dangle once it suspends.
  Coroutine Await(std::string tag, std::shared_ptr<Async<HttpResponse>> op) {
    HttpResponse r = co_await op;
    done.emplace_back(std::move(tag), std::move(r));
  }
};

class HttpClientTest : public test::EngineFixture {
 protected:
  // The fixture keeps only a plain pointer: the component belongs to its GameObject and is not
  // deleted here.
  HttpClientTest() { fetcher_ = GameObject::Create("Fetcher")->AddComponent<Fetcher>(); }
  // Runs frames until `done` holds at least `answers` entries in total. It counts everything since
  // the last clear, so a test waiting for a second answer asks for 2, not 1.
  bool WaitFor(std::size_t answers) {
    return FramesUntil([&] { return fetcher_->done.size() >= answers; });
  }

  // gtest builds a new fixture for each test, so routes and hit counts start empty every time.
  test::LoopbackServer server_;
  Fetcher* fetcher_;
};

TEST_F(HttpClientTest, AnswersCarryStatusAndBodyAndFailuresCarryAReason) {
  server_.Answer("/time", "2020-04-30/13:05:10");
  struct Case {
    std::string url;
    int status;
    std::string body;
    bool error;
  };
  // A 404 is still an answer, with a status and no error. Status 0 marks a request that got none:
  // a closed port, a scheme other than http, no scheme, or no host.
  const std::vector<Case> cases = {
      {server_.Url("/time"), 200, "2020-04-30/13:05:10", false},
      {server_.Url("/missing"), 404, "", false},
      {test::LoopbackServer::ClosedUrl("/time"), 0, "", true},
      {"ftp://127.0.0.1/time", 0, "", true},
      {"127.0.0.1:8080/time", 0, "", true},
      {"http:///time", 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Without this, WaitFor(1) would return at once on the previous case's answer and done[0]
    // would be that old one.
    fetcher_->done.clear();
    fetcher_->Fetch(c.url, HttpClient::Get(c.url, {}));
    ASSERT_TRUE(WaitFor(1));
    const HttpResponse& r = fetcher_->done[0].second;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(!r.error.empty(), c.error) << r.error;
    if (c.error) {
      EXPECT_NE(r.error.find(c.url), std::string::npos) << r.error;
    }
  }
}

TEST_F(HttpClientTest, FramesRunOnWhileTheServiceIsSlow) {
  server_.Hold("/slow", "late");
  fetcher_->Fetch("slow", HttpClient::Get(server_.Url("/slow"), {}));
  // The server counts a hit before it blocks on a held path, so from here the request is known to
  // be waiting there while the 120 frames run.
  ASSERT_TRUE(FramesUntil([&] { return server_.hits("/slow") == 1; }));
  const int before = engine().frameCount();
  Frames(120);
  EXPECT_EQ(engine().frameCount(), before + 120);
  EXPECT_TRUE(fetcher_->done.empty()) << "the routine resumed before the answer came";
  server_.Release("/slow");
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(fetcher_->done[0].second.body, "late");
}

TEST_F(HttpClientTest, OverlappingRequestsCompleteInTheOrderTheirAnswersCome) {
  server_.Hold("/first", "first");
  server_.Answer("/second", "second");
  fetcher_->Fetch("first", HttpClient::Get(server_.Url("/first"), {}));
  // Makes sure the first request has reached the server before the second is sent; otherwise the
  // second could finish first merely by starting first.
  ASSERT_TRUE(FramesUntil([&] { return server_.hits("/first") == 1; }));
  fetcher_->Fetch("second", HttpClient::Get(server_.Url("/second"), {}));
  // The second answer must arrive while the first is still held. Releasing earlier would let the
  // two race.
  ASSERT_TRUE(WaitFor(1));
  server_.Release("/first");
  ASSERT_TRUE(WaitFor(2));
  EXPECT_EQ(fetcher_->done[0].first, "second");
  EXPECT_EQ(fetcher_->done[1].first, "first");
}

TEST_F(HttpClientTest, AnAnswerThatStallsEndsAtTheReadTimeout) {
  server_.Hold("/stall", "never in time");
  HttpClient::Timeouts quick;
  // Nothing releases /stall during the test, so the wait can end only through the client's own
  // limit.
  quick.readSeconds = 0.2;
  fetcher_->Fetch("stall", HttpClient::Get(server_.Url("/stall"), quick));
  ASSERT_TRUE(WaitFor(1));
  const HttpResponse& r = fetcher_->done[0].second;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
  EXPECT_FALSE(r.error.empty());
}

// A host that resets the connection while a large request is still being written: the write
// fails and the request reports it; the game is not ended by SIGPIPE.
TEST_F(HttpClientTest, APeerThatClosesEarlyFailsTheRequestAndNeverEndsTheGame) {
  test::HostileServer host(test::HostileServer::Behaviour::CloseAtOnce);
  HttpRequest request;
  request.method = "POST";
  request.url = host.Url("/push/register");
  // 50 << 20 is 52,428,800 bytes, far more than socket buffers usually take at once, so the client
  // is still writing when the peer closes.
  request.body = std::string(50 << 20, 't');  // a 50 MB push token
  request.contentType = "application/json";
  auto op = std::make_shared<Async<HttpResponse>>();
  // The lambda captures `op` and `request` by value, so the work does not depend on this
  // function's locals; `op` is shared with the routine that awaits it.
  HttpClient::Run([op, request] { op->Complete(HttpClient::Exchange(request, {})); });
  fetcher_->Fetch("post", op);
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(fetcher_->done[0].second.status, 0);
  EXPECT_NE(fetcher_->done[0].second.error.find(host.host()), std::string::npos)
      << fetcher_->done[0].second.error;
}

// The resident memory of this process, in bytes.
std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  // A line such as "VmRSS:   2048 kB" loses its six-character label, stoul skips the blanks and
  // stops at the unit, and 2048 * 1024 gives 2,097,152 bytes. Without such a line the result is 0.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// Hosts that never finish: each request ends with an error naming the host, on its own
// bound, while frames keep coming and memory stays put.
TEST_F(HttpClientTest, AHostileHostCannotHoldARequestOrGrowTheGame) {
  using B = test::HostileServer::Behaviour;
  struct Case {
    B behaviour;
    std::string reason;
    bool slow;  // it takes the whole deadline
  };
  HttpClient::Timeouts quick;
  // The expected Trickle message quotes this value, so the two must change together.
  quick.totalSeconds = 0.5;
  for (const Case& c : {Case{B::EndlessBody, "the answer is larger than 1024 KiB", false},
                        Case{B::Trickle, "no complete answer within 0.5 s", true},
                        Case{B::DropConnects, "", true}}) {
    test::HostileServer host(c.behaviour, std::chrono::seconds(2));
    SCOPED_TRACE(host.Url("/time"));
    fetcher_->done.clear();
    // Taken once the host exists and just before the request, so that the growth measured below is
    // mostly the request's own.
    const std::size_t before = ResidentBytes();
    const int frames = engine().frameCount();
    fetcher_->Fetch("hostile", HttpClient::Get(host.Url("/time"), quick));
    ASSERT_TRUE(FramesUntil([&] { return !fetcher_->done.empty(); }, 10));
    if (c.slow) {
      EXPECT_GT(engine().frameCount() - frames, 10) << "frames kept coming meanwhile";
    }
    const HttpResponse& r = fetcher_->done[0].second;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find(host.host()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    // Resident memory covers the whole process and shifts for other reasons too, hence a margin of
    // sixteen answer caps instead of an exact figure.
    EXPECT_LT(ResidentBytes(), before + 16 * HttpClient::kMaxAnswerBytes);
  }
}

// More requests than workers: they queue and all complete, none is lost.
TEST_F(HttpClientTest, ABurstOfRequestsQueuesForTheFixedWorkersAndAllComplete) {
  server_.Answer("/time", "2020-04-30/13:05:10");
  constexpr int kRequests = 40;
  for (int i = 0; i < kRequests; ++i)
    fetcher_->Fetch(Str(i), HttpClient::Get(server_.Url("/time"), {}));
  ASSERT_TRUE(WaitFor(kRequests));
  for (const auto& [tag, r] : fetcher_->done) EXPECT_EQ(r.body, "2020-04-30/13:05:10") << tag;
  // An exact count also shows that no request was sent twice or answered without reaching the
  // server.
  EXPECT_EQ(server_.hits("/time"), kRequests);
}

TEST_F(HttpClientTest, TheTimeServiceAsksTheConfiguredUrl) {
  server_.Answer("/clock", "2021-01-02/03:04:05");
  const auto file = data_.path() / "robot-arena.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Config::Load reads it.
  std::ofstream(file) << R"({"timeService": {"url": ")" << server_.Url("/clock")
                      << R"(", "connectTimeoutSeconds": 2, "readTimeoutSeconds": 2}})";
  ASSERT_TRUE(Config::Load(file));
  // No URL is passed here, so the hit on /clock can only come from the loaded settings.
  fetcher_->Fetch("time", TimeService::Request());
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(fetcher_->done[0].second.body, "2021-01-02/03:04:05");
  EXPECT_EQ(server_.hits("/clock"), 1);
  EXPECT_FALSE(log_.HasErrors());
  // The configuration outlasts this test, while the server behind its URL does not, so the
  // installed file is loaded again for the tests that follow.
  Config::Load(install::ConfigFile());
}

}  // namespace
}  // namespace ra
