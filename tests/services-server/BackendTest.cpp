// The backend's own routes: friends, profiles, statistics, room tickets, restarts.

#include <atomic>
#include <fstream>
#include <thread>

#include "ServicesFixture.h"
#include "platform/network/protocol/ConnectTicket.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

// Tests here act as players signed up through api(), send requests with a player's ticket, and
// judge the server by status codes and by what later reads return. server_ and api_ belong
// together: a test that replaces the server must also build an Api on the new port.
class BackendTest : public ServicesTest {
 protected:
  // The status is not checked here. A reply object without the friends key gives null, which
  // equals no array, so even a comparison with an empty list fails then.
  json Friends(const Player& p) {
    return api().Get(std::string(api::kFriendsPath), p.ticket).json[api::kFriends];
  }
};

TEST_P(BackendTest, FriendsListInOrderAddedWithSocialNamesAndRemoveTakesThemOff) {
  Player anna = api().SignUp("Anna Bolt"), ben = api().SignUp("Ben Gear"),
         cleo = api().SignUp("Cleo Spark");
  // Cleo goes in before Ben so that a list sorted by name would come back the other way round and
  // fail the comparison below.
  ASSERT_EQ(api().AddFriend(anna, cleo.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  EXPECT_EQ(Friends(anna), json::array({{{"playerId", cleo.playerId},
                                         {"socialName", "Cleo Spark"},
                                         {"socialUserId", cleo.socialUserId}},
                                        {{"playerId", ben.playerId},
                                         {"socialName", "Ben Gear"},
                                         {"socialUserId", ben.socialUserId}}}));
  EXPECT_EQ(Friends(ben), json::array());  // each side keeps its own list

  // What the game shows as "User Not found": oneself, an unknown id, an existing friend.
  EXPECT_EQ(api().AddFriend(anna, anna.playerId).status, 409);
  EXPECT_EQ(api().AddFriend(anna, "FFFFFFFFFFFFFFFF").status, 404);
  // If this refused repeat were stored anyway, Ben would be listed twice after Cleo's removal and
  // the size check of 1 would catch it.
  EXPECT_EQ(api().AddFriend(anna, ben.playerId).status, 409);

  ASSERT_EQ(api()
                .Post(std::string(api::kRemoveFriendPath), {{api::kFriendPlayerId, cleo.playerId}},
                      anna.ticket)
                .status,
            200);
  ASSERT_EQ(Friends(anna).size(), 1u);
  EXPECT_EQ(Friends(anna)[0]["playerId"], ben.playerId);
}

TEST_P(BackendTest, ProfileShowsDisplayNameAndLinkedSocialAccountButNoSecrets) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api()
                .Post(std::string(api::kDisplayNamePath), {{api::kDisplayName, "Ben"}}, ben.ticket)
                .status,
            200);
  Reply own = api().Get(std::string(api::kProfilePath) + "?playerId=" + anna.playerId, anna.ticket);
  ASSERT_EQ(own.status, 200) << own.body;
  EXPECT_EQ(own.json["playerId"], anna.playerId);
  // Anna's ticket asks for Ben's profile, so this reply is what one player gets to see of another.
  Reply other =
      api().Get(std::string(api::kProfilePath) + "?playerId=" + ben.playerId, anna.ticket);
  ASSERT_EQ(other.status, 200) << other.body;
  EXPECT_EQ(other.json["displayName"], "Ben");
  EXPECT_EQ(other.json["linkedAccounts"],
            json::array({{{"platform", "social"}, {"platformUserId", ben.socialUserId}}}));
  // The search runs over the raw body, not over chosen fields, so a leak under any key or nesting
  // depth is found. An empty string would be found at position 0 and fail too, so a secret that
  // was never filled in cannot pass unnoticed.
  for (const std::string& secret : {ben.ticket, ben.accessToken, ben.deviceSecret})
    EXPECT_EQ(other.body.find(secret), std::string::npos);
  EXPECT_EQ(
      api().Get(std::string(api::kProfilePath) + "?playerId=0000000000000000", anna.ticket).status,
      404);
}

TEST_P(BackendTest, StatisticsAreWrittenTogetherAndRefusedWhole) {
  Player anna = api().SignUp();
  auto write = [&](json list) {
    return api().Post(std::string(api::kStatisticsPath), {{api::kStatistics, list}}, anna.ticket);
  };
  // These values are the baseline that the refused writes must leave untouched.
  ASSERT_EQ(write(json::array({{{"name", "OnlineStatus"}, {"value", 1}},
                               {{"name", "UpdateTime"}, {"value", 99999999}}}))
                .status,
            200);
  // One bad entry refuses the whole write: nothing of it is stored.
  for (json bad :
       {json::array({{{"name", "OnlineStatus"}, {"value", 0}}, {{"name", "x y"}, {"value", 1}}}),
        json::array(
            {{{"name", "OnlineStatus"}, {"value", 0}}, {{"name", "Big"}, {"value", 1LL << 40}}}),
        json::array({{{"name", "OnlineStatus"}, {"value", "0"}}}), json::array()})
    EXPECT_EQ(write(bad).status, 400) << bad.dump();
  // The first two bad lists open with a valid OnlineStatus of 0, so a server storing entry by
  // entry would show 0 here instead of 1. The other refusals cover a space in a name, a value of
  // 1099511627776 (1LL << 40), a number sent as a string, and an empty list.
  EXPECT_EQ(api().Get(std::string(api::kStatisticsPath), anna.ticket).json[api::kStatistics],
            json::array({{{"name", "OnlineStatus"}, {"value", 1}},
                         {{"name", "UpdateTime"}, {"value", 99999999}}}));
}

TEST_P(BackendTest, RoomTicketsPassTheRoomServersCheckForTheCallerOnly) {
  const std::string key(40, 'k');
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's key file.
  const auto keyFile =
      std::filesystem::temp_directory_path() / ("ra-ticket-key-" + std::to_string(getpid()));
  // The temporary stream is closed at the end of this statement, so the key is on file before the
  // server starts. The file ends in a newline that the key used for checking lacks, so the server
  // must not sign with it.
  std::ofstream(keyFile) << key << "\n";
  auto withKey = StartServer({"--ticket-key-file", keyFile.string()});
  Api keyed(withKey->port());
  Player anna = keyed.SignUp();
  Reply r = keyed.Post(std::string(api::kRoomTicketPath), json::object(), anna.ticket);
  // Removal comes before the ASSERT, which would leave the test early and the file behind.
  std::filesystem::remove(keyFile);
  ASSERT_EQ(r.status, 200) << r.body;
  const std::string ticket = r.json[api::kTicket];
  // The check time is derived from the ticket, not from the clock: an expiry of 1000 gives 940,
  // just inside the ticket's life.
  const auto now = r.json[api::kExpiresAt].get<std::int64_t>() - 60;
  EXPECT_EQ(protocol::VerifyConnectTicket(key, ticket, now), anna.playerId);
  EXPECT_FALSE(protocol::VerifyConnectTicket(std::string(40, 'x'), ticket, now));
  // The fixture's server has no key: it says so instead of signing with none.
  EXPECT_EQ(
      api().Post(std::string(api::kRoomTicketPath), json::object(), api().SignUp().ticket).status,
      503);
}

TEST_P(BackendTest, KilledServerLosesNoCommittedWrite) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api()
                .Post(std::string(api::kStatisticsPath),
                      {{api::kStatistics, json::array({{{"name", "UpdateTime"}, {"value", 42}}})}},
                      anna.ticket)
                .status,
            200);
  server_->Kill();  // no shutdown, no flush
  server_ = StartServer();
  // The old Api was made for the former server's port. Anna's ticket is deliberately reused
  // without a new sign-in.
  api_ = std::make_unique<Api>(server_->port());
  EXPECT_EQ(Friends(anna).size(), 1u);  // the old ticket still holds: it lives in the store
  EXPECT_EQ(api().Get(std::string(api::kStatisticsPath), anna.ticket).json[api::kStatistics],
            json::array({{{"name", "UpdateTime"}, {"value", 42}}}));
}

// Twelve games of one device signing in for the first time at once, ten times over: every one
// gets the one account, none an error.
TEST_P(BackendTest, RacingFirstSignInsOfOneDeviceAllGetTheOneAccount) {
  constexpr int kRacers = 12;
  std::vector<std::unique_ptr<Api>> apis;
  // Each racer has its own Api, so the threads share no client object.
  for (int i = 0; i < kRacers; ++i) apis.push_back(std::make_unique<Api>(port()));
  // All threads start their call together, once each round.
  auto race = [&](auto call) {
    std::atomic<int> ready{0};
    std::vector<Reply> replies(kRacers);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRacers; ++i)
      threads.emplace_back([&, i] {
        // Each thread counts itself in and then yields until all twelve have. Without this gate an
        // early thread could finish its call before the last one starts, and nothing would race.
        ++ready;
        while (ready < kRacers) std::this_thread::yield();
        // The vector already has its full size and each thread writes only its own slot, so no
        // lock is needed.
        replies[i] = call(*apis[i], i);
      });
    for (auto& t : threads) t.join();
    return replies;
  };
  for (int round = 0; round < 10; ++round) {
    // Each round is a new device: round 3 uses sixty-four '3's. The ten digits cover exactly ten
    // rounds, so more rounds need a longer source string.
    const std::string secret(64, "0123456789"[round]);
    const auto social = race([&](Api& a, int) {
      return a.Post(std::string(api::kSocialSignInPath),
                    {{api::kDeviceSecret, secret}, {api::kAppId, "robot-arena"}});
    });
    const auto games = race([&](Api& a, int) {
      return a.Post(std::string(api::kGamesSignInPath), {{api::kDeviceSecret, secret}});
    });
    // This race starts only after the social one has been joined, since racer i logs in with the
    // token from social reply i. The default passed to value() turns a missing token into a
    // refused login instead of an exception, which would end the process if it left a thread.
    const auto logins = race([&](Api& a, int i) {
      return a.Post(std::string(api::kLoginPath),
                    {{api::kAccessToken, social[i].json.value(api::kAccessToken, "")},
                     {api::kCreateAccount, true}});
    });
    int created = 0;
    for (int i = 0; i < kRacers; ++i) {
      // The replies are const, and reading a missing key of const json is undefined, so the
      // statuses are asserted before any field is read.
      ASSERT_EQ(social[i].status, 200) << social[i].body;
      ASSERT_EQ(games[i].status, 200) << games[i].body;
      ASSERT_EQ(logins[i].status, 200) << logins[i].body;
      EXPECT_EQ(social[i].json[api::kUserId], social[0].json[api::kUserId]);
      EXPECT_EQ(games[i].json[api::kPlayerId], games[0].json[api::kPlayerId]);
      EXPECT_EQ(logins[i].json[api::kPlayerId], logins[0].json[api::kPlayerId]);
      created += logins[i].json[api::kNewlyCreated].get<bool>();
    }
    // Each true adds one. A sum of 0 means no racer was told that it created the account, and 2 or
    // more means that several were.
    EXPECT_EQ(created, 1) << "round " << round;
  }
}

RA_SERVICES_STORES(BackendTest);

}  // namespace
}  // namespace ra::test
