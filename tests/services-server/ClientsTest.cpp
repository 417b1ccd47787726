// The game's service clients against the real services on loopback: what Parts of the game
// call, with the answers arriving through the Asyncs their routines await.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ServerProcess.h"
#include "platform/engine/Application.h"
#include "platform/services/AdsClient.h"
#include "platform/services/Analytics.h"
#include "platform/services/BackendClient.h"
#include "platform/services/Config.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/SocialClient.h"
#include "platform/services/api/ServicesApi.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

// Runs the game's static service clients against a real server process on loopback, started anew
// for each test. The fixture writes a configuration naming the server's port, loads it and signs
// one device in to the social network and then to the backend; a test acts as a second player by
// signing in from another data folder. The clients hold one session for the whole process, so
// players take turns and TearDown clears that state. Await only sleeps and looks again, so
// something other than the waiting thread must finish each operation; after 10 s it records a
// failure and returns an empty result.
template <class T>
T Await(const std::shared_ptr<Async<T>>& op) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!op->isDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(op->isDone()) << "no answer within 10 s";
  return op->isDone() ? op->result() : T{};
}

// One device signed in to the social network and the backend, with its own data folder.
class ClientsTest : public ::testing::Test {
 protected:
  // The order matters: the server must be up before its port can go into the configuration, and
  // the configuration must be loaded before the first sign-in. Port 0 counts as a server that did
  // not start.
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--db", "sqlite:" + (dir_.path() / "services.sqlite").string(), "--threads", "2"});
    ASSERT_NE(server_->port(), 0);
    const auto config = dir_.path() / "robot-arena.json";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Config::Load reads it.
    std::ofstream(config) << R"({"services": {"url": "http://127.0.0.1:)" << server_->port()
                          << R"(", "connectTimeoutSeconds": 5, "readTimeoutSeconds": 10},
                              "social": {"appId": "robot-arena"}})";
    ASSERT_TRUE(Config::Load(config));
    SignInAs("device-a");
  }
  // The clients are static and outlive the fixture, so a session left here would leak into the
  // next test. The server is still running at this point, since members are destroyed only after
  // TearDown.
  void TearDown() override {
    PushClient::Disconnect();
    BackendClient::ForgetSession();
    SocialClient::Reset();
    GameServicesClient::SignOut();
  }
  // A device is its data folder: switching folders switches the device secret.
  void SignInAs(const std::string& device) {
    // Both sessions are dropped before the folder changes, so nothing of the previous player
    // carries over. An ASSERT that fails in here leaves only this helper: a test that calls it
    // goes on running.
    BackendClient::ForgetSession();
    SocialClient::Reset();
    Application::SetDataPath(dir_.path() / device);
    SocialClient::Init();
    const auto social = Await(SocialClient::LogInWithReadPermissions());
    ASSERT_EQ(social.error, "");
    ASSERT_TRUE(SocialClient::IsLoggedIn());
    // The backend login is made with the social access token, so the social login has to finish
    // first.
    const auto login =
        Await(BackendClient::LoginWithSocialToken(SocialClient::AccessToken(), true));
    ASSERT_EQ(login.error, "");
    ASSERT_TRUE(BackendClient::IsSignedIn());
    ASSERT_EQ(BackendClient::PlayerId(), login.playerId);
  }

  // Declared before the server so that it is destroyed after it: the server's database lies in
  // this folder.
  TempDir dir_{"ra-clients"};
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(ClientsTest, TheSameDeviceIsTheSameAccountAndItsSecretIsTheOwnersOnly) {
  const std::string first = BackendClient::PlayerId();
  SignInAs("device-a");
  EXPECT_EQ(BackendClient::PlayerId(), first);
  SignInAs("device-b");
  EXPECT_NE(BackendClient::PlayerId(), first);
  const auto secret = dir_.path() / "device-a" / api::kDeviceSecretFile;
  // The mask leaves out the set-id and sticky bits; the rest must be exactly owner read and write
  // (0600), so a group or other bit fails the test.
  EXPECT_EQ(std::filesystem::status(secret).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ClientsTest, GraphGivesTheNameAsJsonAndPicturesAsPng) {
  ASSERT_EQ(Await(SocialClient::SetName("Anna Bolt")).error, "");
  const auto me = Await(SocialClient::API("/me"));
  ASSERT_EQ(me.error, "");
  EXPECT_EQ(nlohmann::json::parse(me.rawResult)["name"], "Anna Bolt");
  const auto picture = Await(SocialClient::API("me/picture?type=med"));
  ASSERT_EQ(picture.error, "");
  // A PNG starts with one non-text byte followed by the letters "PNG", hence the offset of 1.
  EXPECT_EQ(picture.image.substr(1, 3), "PNG");
  const auto other = Await(SocialClient::API(SocialClient::UserId() + "/picture?type=med"));
  EXPECT_EQ(other.image, picture.image);
  EXPECT_NE(Await(SocialClient::API("0000000000000000/picture?type=med")).error, "");
}

TEST_F(ClientsTest, FriendsStatusAndFunctionsThroughTheBackendClient) {
  const std::string anna = BackendClient::PlayerId();
  // There is one session at a time, so Ben does his whole part now: statistics first, then his
  // half of the friendship. Anna's status check below needs both halves.
  SignInAs("device-b");
  const std::string ben = BackendClient::PlayerId();
  ASSERT_EQ(
      Await(BackendClient::UpdatePlayerStatistics({{"OnlineStatus", 1}, {"UpdateTime", 77}})).error,
      "");
  // Ben accepts Anna's request: his half of the friendship.
  ASSERT_EQ(Await(BackendClient::AddFriend(anna)).error, "");
  SignInAs("device-a");
  ASSERT_EQ(Await(BackendClient::AddFriend(ben)).error, "");
  const auto friends = Await(BackendClient::GetFriendsList());
  ASSERT_EQ(friends.friends.size(), 1u);
  EXPECT_EQ(friends.friends[0].friendPlayerId, ben);
  EXPECT_FALSE(friends.friends[0].socialUserId.empty());
  const auto status =
      Await(BackendClient::ExecuteFunction("CheckOnlineStatus", {{"OPID", ben}, {"MPID", ""}}));
  EXPECT_EQ(status.error, "");
  // The answer joins the two statistics Ben wrote as OnlineStatus/UpdateTime: 1 and 77 give
  // "1/77".
  EXPECT_EQ(status.result, "1/77");
  // A refusal reaches the caller as an error report, with the backend's reason.
  const auto forged =
      Await(BackendClient::ExecuteFunction("RemoveFriend", {{"OPID", ben}, {"MPID", ben}}));
  EXPECT_NE(forged.error.find("403"), std::string::npos) << forged.error;
  const auto profile = Await(BackendClient::GetPlayerProfile(ben));
  ASSERT_EQ(profile.error, "");
  ASSERT_EQ(profile.linkedAccounts.size(), 1u);
  EXPECT_EQ(profile.linkedAccounts[0].platformUserId, friends.friends[0].socialUserId);
  EXPECT_NE(Await(BackendClient::GetPlayerProfile("no such id")).error, "");
  EXPECT_NE(anna, ben);
}

TEST_F(ClientsTest, PushesArriveInTheQueueTheGameEmptiesEachFrame) {
  const auto token = Await(PushClient::RequestToken());
  ASSERT_EQ(token.error, "");
  ASSERT_EQ(Await(BackendClient::RegisterForPush(token.token, true,
                                                 "Push notifications registered successfully"))
                .error,
            "");
  // Registration raised its push before this connection existed, so the test also shows that a
  // push is kept until the device connects.
  PushClient::Connect(token.token);
  std::vector<PushClient::Message> got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Messages come in asynchronously, so the queue is polled for up to 5 s; each take removes what
  // it returns, as the last check confirms.
  while (got.empty() && std::chrono::steady_clock::now() < deadline) {
    got = PushClient::TakeMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].hasNotification);
  EXPECT_EQ(got[0].title, "Push notifications registered successfully");
  EXPECT_TRUE(PushClient::TakeMessages().empty());
}

TEST_F(ClientsTest, LeaderboardAndAdsAndRoomTicketsWithoutAKey) {
  ASSERT_EQ(Await(GameServicesClient::Authenticate()).error, "");
  ASSERT_TRUE(GameServicesClient::IsAuthenticated());
  const auto reported = Await(GameServicesClient::ReportScore("level_reached", 7));
  EXPECT_EQ(reported.error, "");
  EXPECT_EQ(reported.rank, 1);
  const auto top = Await(GameServicesClient::LoadTopScores("level_reached", 10));
  ASSERT_EQ(top.entries.size(), 1u);
  EXPECT_EQ(top.entries[0].score, 7);

  const auto test = Await(AdsClient::LoadInterstitial("test-interstitial"));
  EXPECT_EQ(test.error, "");
  EXPECT_TRUE(test.filled);
  EXPECT_EQ(test.image.substr(1, 3), "PNG");
  // An ad unit with nothing to show is no failure: the error stays empty and only `filled` tells
  // the two cases apart.
  const auto live = Await(AdsClient::LoadInterstitial("live-unit"));
  EXPECT_EQ(live.error, "");
  EXPECT_FALSE(live.filled);

  EXPECT_NE(Await(BackendClient::GetRoomTicket()).error.find("503"), std::string::npos);
}

TEST_F(ClientsTest, QueuedAnalyticsLeaveTheDeviceOnceStoredAndATornLineIsDropped) {
  Analytics::Initialize();
  Analytics::NewProgressionEvent(Analytics::ProgressionStatus::Start, "7", 240);
  // Appended last and without a newline: an event queued after it would join the torn line and be
  // lost with it.
  std::ofstream(Application::persistentDataPath() / "analytics.jsonl", std::ios::app)
      << "{\"event\":\"prog";  // a write cut short by a crash
  const auto first = Await(Analytics::Upload());
  EXPECT_EQ(first.error, "");
  // One event is the progression event, the other comes from Analytics::Initialize, which queues
  // one itself.
  EXPECT_EQ(first.sent, 2);
  EXPECT_EQ(first.skipped, 1);
  EXPECT_FALSE(std::filesystem::exists(Application::persistentDataPath() / "analytics.jsonl"));

  // With the services gone the events stay queued and go with the next upload.
  Analytics::NewAdEvent(Analytics::AdAction::Show, Analytics::AdType::Interstitial, "admob", "x");
  server_->Stop();
  const auto failed = Await(Analytics::Upload());
  EXPECT_NE(failed.error, "");
  EXPECT_EQ(failed.sent, 0);
  // Queues a new event while the failed batch still waits, so the uploads below must send two
  // batches of one event each, the older first.
  Analytics::Initialize();
  server_ = std::make_unique<ServerProcess>(
      std::vector<std::string>{"--db", "sqlite:" + (dir_.path() / "services.sqlite").string()});
  // The new server has a port of its own, so the configuration is written and loaded again before
  // the next upload.
  const auto config = dir_.path() / "robot-arena.json";
  std::ofstream(config) << R"({"services": {"url": "http://127.0.0.1:)" << server_->port()
                        << R"(", "connectTimeoutSeconds": 5, "readTimeoutSeconds": 10}})";
  ASSERT_TRUE(Config::Load(config));
  const auto second = Await(Analytics::Upload());
  EXPECT_EQ(second.error, "");
  EXPECT_EQ(second.sent, 1);                      // the batch left by the failed upload
  EXPECT_EQ(Await(Analytics::Upload()).sent, 1);  // then the queue written meanwhile
}

}  // namespace
}  // namespace ra::test
