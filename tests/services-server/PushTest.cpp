// Push delivery: live to an open stream, kept for a device that is away, once only.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

class PushTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    anna_ = api().SignUp("Anna Bolt");
    ben_ = api().SignUp("Ben Gear");
    benDevice_ = api().NewPushToken();
    ASSERT_EQ(api()
                  .Post(std::string(api::kPushRegisterPath),
                        {{api::kDeviceToken, benDevice_},
                         {api::kSendConfirmation, true},
                         {api::kConfirmationMessage, "Push notifications registered successfully"}},
                        ben_.ticket)
                  .status,
              200);
    ASSERT_EQ(api().AddFriend(anna_, ben_.playerId).status, 200);
    ASSERT_EQ(api().AddFriend(ben_, anna_.playerId).status, 200);
  }
  void Invite(const std::string& room) {
    ASSERT_EQ(
        api()
            .Call(anna_, "InviteToParty", {{"OPID", ben_.playerId}, {"MPID", ""}, {"ROOMID", room}})
            .status,
        200);
  }
  Player anna_, ben_;
  std::string benDevice_;
};

TEST_P(PushTest, KeptPushesArriveOnConnectInOrderThenLiveOnesFollow) {
  Invite("1");
  Invite("2");
  EventReader stream(port(), benDevice_);
  auto got = stream.Next(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]["notification"]["title"], "Push notifications registered successfully");
  EXPECT_EQ(got[1]["data"]["roomID"], "1");
  EXPECT_EQ(got[2]["data"]["roomID"], "2");
  Invite("3");
  got = stream.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["roomID"], "3");
}

TEST_P(PushTest, AReconnectGetsWhatCameWhileAwayAndNothingItAcknowledged) {
  std::string seen;
  {
    EventReader first(port(), benDevice_);
    ASSERT_EQ(first.Next(1).size(), 1u);  // the confirmation
    seen = first.lastId();
  }
  Invite("while away");
  EventReader second(port(), benDevice_, seen);
  auto got = second.Next(2, 1.0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["roomID"], "while away");
}

// Bytes written to a connection that just died are gone without an error: what the device did
// not acknowledge comes again.
TEST_P(PushTest, PushesWrittenButNotAcknowledgedComeAgain) {
  {
    EventReader first(port(), benDevice_);
    ASSERT_EQ(first.Next(1).size(), 1u);
  }
  EventReader again(port(), benDevice_);
  auto got = again.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["notification"]["title"], "Push notifications registered successfully");
}

TEST_P(PushTest, StreamNeedsAKnownDeviceToken) {
  EventReader garbage(port(), "not-a-token");
  EXPECT_TRUE(garbage.Next(1, 2).empty());
  EXPECT_EQ(garbage.status(), 401);
  EventReader unknown(port(), std::string(64, 'a'));
  EXPECT_TRUE(unknown.Next(1, 2).empty());
  EXPECT_EQ(unknown.status(), 401);
  // Registering a token nobody issued is refused, so pushes cannot be steered to a made-up one.
  EXPECT_EQ(api()
                .Post(std::string(api::kPushRegisterPath),
                      {{api::kDeviceToken, std::string(64, 'b')}}, anna_.ticket)
                .status,
            404);
}

TEST_P(PushTest, MetricsCountRoutesByStatusStreamsAndPushes) {
  std::string seen;
  {
    EventReader stream(port(), benDevice_);
    ASSERT_EQ(stream.Next(1).size(), 1u);
    Invite("9");
    ASSERT_EQ(stream.Next(1).size(), 1u);
    seen = stream.lastId();
  }
  api().Get(std::string(api::kFriendsPath), "garbage");
  // Read but not yet acknowledged: a write reaches a dying connection just as well.
  EXPECT_NE(api().Get(std::string(api::kMetricsPath)).body.find("ra_pushes_delivered_total 0\n"),
            std::string::npos);
  // The next stream acknowledges both; the server sees the first one close in its own time.
  EventReader again(port(), benDevice_, seen);
  std::string text;
  for (int tries = 0; tries < 100; ++tries) {
    text = api().Get(std::string(api::kMetricsPath)).body;
    if (text.find("ra_pushes_delivered_total 2\n") != std::string::npos &&
        text.find("ra_open_streams 1\n") != std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (const char* line : {
           "# TYPE ra_requests_total counter\n",
           "ra_requests_total{route=\"POST /backend/cloudscript\",status=\"200\"} 1\n",
           "ra_requests_total{route=\"GET /backend/friends\",status=\"401\"} 1\n",
           "# TYPE ra_request_seconds histogram\n",
           "ra_request_seconds_bucket{le=\"+Inf\"} ",
           "# TYPE ra_open_streams gauge\nra_open_streams 1\n",
           "ra_pushes_queued_total 2\n",  // the confirmation and the invitation
           "ra_pushes_delivered_total 2\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

// The number after `name ` on the metrics page; -1 when missing.
long Metric(Api& api, const std::string& name) {
  const std::string text = api.Get(std::string(api::kMetricsPath)).body;
  const auto at = text.find("\n" + name + " ");
  return at == std::string::npos ? -1 : std::stol(text.substr(at + name.size() + 2));
}

// A device whose stream is open but which never reads it, with a small receive window.
class NonReader {
 public:
  NonReader(int port, const std::string& deviceToken) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    const int window = 4096;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET " + std::string(api::kPushStreamPath) +
                                " HTTP/1.1\r\nAuthorization: Bearer " + deviceToken + "\r\n\r\n";
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(write(fd_, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  }
  ~NonReader() { close(fd_); }

 private:
  int fd_ = -1;
};

TEST_P(PushTest, AStreamWhoseReaderStopsReadingIsDroppedAndLosesNothing) {
  NonReader stuck(port(), benDevice_);
  for (int i = 0; i < 100 && Metric(api(), "ra_open_streams") != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(Metric(api(), "ra_open_streams"), 1);
  // Pushes of ~300 bytes each until the server lets go of the stream (or far past its limit).
  const json confirm = {{api::kDeviceToken, benDevice_},
                        {api::kSendConfirmation, true},
                        {api::kConfirmationMessage, std::string(200, 'm')}};
  int sent = 0;
  while (sent < 3000 && Metric(api(), "ra_open_streams") == 1)
    for (int i = 0; i < 50; ++i, ++sent)
      ASSERT_EQ(api().Post(std::string(api::kPushRegisterPath), confirm, ben_.ticket).status, 200);
  for (int i = 0; i < 100 && Metric(api(), "ra_open_streams") != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Metric(api(), "ra_open_streams"), 0) << "the stream still held after " << sent;
  EXPECT_LT(sent, 3000);
  // Reconnecting, the device gets every push: the first confirmation and all the others.
  EventReader again(port(), benDevice_);
  EXPECT_EQ(again.Next(sent + 1, 20).size(), static_cast<std::size_t>(sent + 1));
}

RA_SERVICES_STORES(PushTest);

// Two processes on one PostgreSQL: a push raised through one reaches the stream held by the
// other (LISTEN/NOTIFY).
class ScaleOutTest : public ServicesTest {};

TEST_P(ScaleOutTest, PushRaisedOnOneProcessReachesAStreamOnAnother) {
  auto second = StartServer();
  ASSERT_NE(second->port(), 0);
  Api other(second->port());
  Player anna = api().SignUp(), ben = other.SignUp();
  const std::string device = other.NewPushToken();
  ASSERT_EQ(other.RegisterDevice(ben, device).status, 200);
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(other.AddFriend(ben, anna.playerId).status, 200);
  EventReader stream(second->port(), device);
  ASSERT_TRUE(stream.Next(1, 0.3).empty());  // the stream is open and holds nothing yet
  ASSERT_EQ(api().Call(anna, "InviteToParty", {{"OPID", ben.playerId}, {"ROOMID", "77"}}).status,
            200);
  auto got = stream.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["roomID"], "77");
}

// 32 players inviting one device at once, through two processes: every push answered 200
// arrives, whatever order the transactions commit in.
TEST_P(ScaleOutTest, ConcurrentSendersOnTwoProcessesLoseNoPush) {
  constexpr int kSenders = 32, kEach = 40;
  auto second = StartServer();
  ASSERT_NE(second->port(), 0);
  Api other(second->port());
  Player ben = other.SignUp();
  const std::string device = other.NewPushToken();
  ASSERT_EQ(other.RegisterDevice(ben, device).status, 200);
  std::vector<Player> senders;
  for (int i = 0; i < kSenders; ++i) {
    senders.push_back(api().SignUp());
    ASSERT_EQ(api().AddFriend(senders.back(), ben.playerId).status, 200);
    ASSERT_EQ(api().AddFriend(ben, senders.back().playerId).status, 200);
  }
  // The device as the game keeps it: reading, and reconnecting with the last id it read
  // whenever the server drops the stream.
  std::mutex mutex;
  std::multiset<std::string> rooms;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    std::string lastId;
    while (!done) {
      EventReader stream(second->port(), device, lastId);
      while (!done && !stream.ended()) {
        for (const json& push : stream.Next(64, 0.1)) {
          std::lock_guard lock(mutex);
          rooms.insert(push["data"]["roomID"].get<std::string>());
        }
        lastId = stream.lastId();
      }
    }
  });
  auto received = [&](const std::string& run) {
    std::lock_guard lock(mutex);
    std::set<std::string> distinct;
    for (const std::string& r : rooms)
      if (r.starts_with(run)) distinct.insert(r);
    return distinct.size();
  };
  for (int run = 0; run < 3; ++run) {
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSenders; ++i)
      threads.emplace_back([&, i] {
        Api own(i % 2 ? second->port() : port());
        for (int k = 0; k < kEach; ++k) {
          const std::string room =
              std::to_string(run) + "-" + std::to_string(i) + "-" + std::to_string(k);
          if (own.Call(senders[i], "InviteToParty", {{"OPID", ben.playerId}, {"ROOMID", room}})
                  .status != 200)
            ++refused;
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused, 0);
    const std::string prefix = std::to_string(run) + "-";
    constexpr std::size_t kAll = kSenders * kEach;
    for (int wait = 0; wait < 300 && received(prefix) < kAll; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(received(prefix), kAll) << "run " << run << " lost " << kAll - received(prefix);
  }
  done = true;
  reader.join();
}

INSTANTIATE_TEST_SUITE_P(Stores, ScaleOutTest, ::testing::Values(StoreKind::kPostgres), StoreName);

}  // namespace
}  // namespace ra::test
