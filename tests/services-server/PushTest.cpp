// Push delivery: live to an open stream, kept for a device that is away, once only.

#include <chrono>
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
  EventReader stream(port(), benDevice_);
  ASSERT_EQ(stream.Next(1).size(), 1u);
  Invite("9");
  ASSERT_EQ(stream.Next(1).size(), 1u);
  api().Get(std::string(api::kFriendsPath), "garbage");
  // A push counts as delivered when the server's loop sees its write complete, which can come
  // after the device has read the bytes: wait for the count rather than read it once.
  std::string text;
  for (int tries = 0; tries < 100; ++tries) {
    text = api().Get(std::string(api::kMetricsPath)).body;
    if (text.find("ra_pushes_delivered_total 2\n") != std::string::npos) break;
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
  ASSERT_EQ(
      other.Post(std::string(api::kPushRegisterPath), {{api::kDeviceToken, device}}, ben.ticket)
          .status,
      200);
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  EventReader stream(second->port(), device);
  ASSERT_TRUE(stream.Next(1, 0.3).empty());  // the stream is open and holds nothing yet
  ASSERT_EQ(api().Call(anna, "InviteToParty", {{"OPID", ben.playerId}, {"ROOMID", "77"}}).status,
            200);
  auto got = stream.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["data"]["roomID"], "77");
}

INSTANTIATE_TEST_SUITE_P(Stores, ScaleOutTest, ::testing::Values(StoreKind::kPostgres), StoreName);

}  // namespace
}  // namespace ra::test
