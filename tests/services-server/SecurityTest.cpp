// Every route that acts for someone, with every kind of bad secret: refused with 401, and no
// answer carries another player's secret. Size and rate limits.

#include <thread>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

// Sends HTTP requests to a real server, once on SQLite and once on PostgreSQL, using secrets that
// its own sign-ins return. Routes() is the table of requests, each tagged with the kind of secret
// it takes; Secrets::Of picks a player's secret of that kind and Send puts it where the route
// expects it. The first two tests walk the table, one with bad secrets, the other with a valid
// caller whose requests name another player. The remaining tests cover body size, sign-in limits
// and the application a social token was issued for.
enum class Needs { kSocial, kTicket, kGames };

struct Route {
  const char* method;
  std::string path;
  Needs needs;
  json body;
};

// `someone` is the player the friend, profile and cloud function requests are aimed at, whoever
// sends them. A null body marks requests whose body Send does not take from the table: the GETs
// and login.
std::vector<Route> Routes(const std::string& someone) {
  const json call = {{"functionName", "CheckOnlineStatus"}, {"parameters", {{"OPID", someone}}}};
  return {
      {"POST", std::string(api::kSocialSignOutPath), Needs::kSocial, json::object()},
      {"POST", std::string(api::kSocialNamePath), Needs::kSocial, {{"name", "X"}}},
      {"GET", std::string(api::kSocialGraphPrefix) + "me", Needs::kSocial, nullptr},
      {"GET", std::string(api::kSocialGraphPrefix) + "me/picture?type=med", Needs::kSocial,
       nullptr},
      {"POST", std::string(api::kLoginPath), Needs::kSocial, nullptr},  // token in the body
      {"POST", std::string(api::kLogoutPath), Needs::kTicket, json::object()},
      {"POST", std::string(api::kDisplayNamePath), Needs::kTicket, {{"displayName", "X"}}},
      {"GET", std::string(api::kStatisticsPath), Needs::kTicket, nullptr},
      {"POST",
       std::string(api::kStatisticsPath),
       Needs::kTicket,
       {{"statistics", json::array({{{"name", "OnlineStatus"}, {"value", 1}}})}}},
      {"GET", std::string(api::kFriendsPath), Needs::kTicket, nullptr},
      {"POST", std::string(api::kAddFriendPath), Needs::kTicket, {{"friendPlayerId", someone}}},
      {"POST", std::string(api::kRemoveFriendPath), Needs::kTicket, {{"friendPlayerId", someone}}},
      {"GET", std::string(api::kProfilePath) + "?playerId=" + someone, Needs::kTicket, nullptr},
      {"POST",
       std::string(api::kPushRegisterPath),
       Needs::kTicket,
       {{"deviceToken", std::string(64, 'a')}}},
      {"POST", std::string(api::kCloudFunctionPath), Needs::kTicket, call},
      {"POST", std::string(api::kRoomTicketPath), Needs::kTicket, json::object()},
      {"POST",
       std::string(api::kGamesScorePath),
       Needs::kGames,
       {{"leaderboardId", "b"}, {"score", 1}}},
      {"GET", std::string(api::kGamesTopPath) + "?leaderboardId=b", Needs::kGames, nullptr},
      {"GET", std::string(api::kGamesRankPath) + "?leaderboardId=b", Needs::kGames, nullptr},
      {"GET", std::string(api::kGamesAroundPath) + "?leaderboardId=b", Needs::kGames, nullptr},
  };
}

// A player's three secrets, signed in on `api`.
struct Secrets {
  Player player;
  std::string games;
  // A kind that is neither social nor ticket falls through to the games secret, which is empty
  // when the games sign-in failed.
  std::string Of(Needs n) const {
    return n == Needs::kSocial ? player.accessToken : n == Needs::kTicket ? player.ticket : games;
  }
};

Secrets SignInEverywhere(Api& api) {
  // The games sign-in takes the device secret, so it needs SignUp() first but neither the token
  // nor the ticket.
  Secrets s{api.SignUp(), ""};
  Reply games =
      api.Post(std::string(api::kGamesSignInPath), {{"deviceSecret", s.player.deviceSecret}});
  EXPECT_EQ(games.status, 200) << games.body;
  if (games.status == 200) s.games = games.json[api::kAccessToken];
  return s;
}

Reply Send(Api& api, const Route& r, const std::string& secret) {
  // Login reads the social token from the body, so the secret goes there and no bearer header is
  // sent. With an empty secret the field is still present, as "".
  if (r.path == api::kLoginPath)
    return api.Post(r.path, {{"accessToken", secret}, {"createAccount", true}});
  return std::string(r.method) == "GET" ? api.Get(r.path, secret)
                                        : api.Post(r.path, r.body, secret);
}

class SecurityTest : public ServicesTest {};

TEST_P(SecurityTest, EveryRouteRefusesMissingGarbageWrongKindExpiredAndRevokedSecrets) {
  // Secrets that have expired: issued by a server of this store with a one-second lifetime.
  auto shortLived = StartServer({"--token-seconds", "1"});
  // The second server shares the database with api(), so the main server is later shown secrets
  // issued into its own store, not foreign ones.
  Api shortApi(shortLived->port());
  const Secrets expired = SignInEverywhere(shortApi);

  // Stays signed in throughout: its secrets serve the wrong-kind case, where only the kind may be
  // the cause of a refusal.
  const Secrets victim = SignInEverywhere(api());
  const Secrets revoked = SignInEverywhere(api());
  // Each sign-out ends one kind of secret, so both are needed. They are asserted because the
  // "revoked" cases mean nothing if either failed.
  ASSERT_EQ(
      api()
          .Post(std::string(api::kSocialSignOutPath), json::object(), revoked.player.accessToken)
          .status,
      200);
  ASSERT_EQ(api().Post(std::string(api::kLogoutPath), json::object(), revoked.player.ticket).status,
            200);
  // More than twice the one-second lifetime, so the secrets would be past it even if times were
  // kept in whole seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));

  for (const Route& route : Routes(victim.player.playerId)) {
    struct Bad {
      const char* what;
      std::string secret;
    };
    // Built anew for each route because the last two depend on its kind. A ticket route gets the
    // victim's access token as the wrong kind; social and games routes get the victim's ticket. An
    // empty secret makes Api leave out the Authorization header.
    std::vector<Bad> bad = {
        {"no secret", ""},
        {"garbage", "garbage"},
        {"unknown", std::string(64, 'f')},
        {"expired", expired.Of(route.needs)},
        // Another service's secret of the same player: a ticket is no access token.
        {"wrong kind", victim.Of(route.needs == Needs::kTicket ? Needs::kSocial : Needs::kTicket)},
    };
    // Nothing above revokes a games secret, so games routes get five bad secrets and the others
    // six.
    if (route.needs != Needs::kGames) bad.push_back({"revoked", revoked.Of(route.needs)});
    for (const Bad& b : bad) {
      const Reply r = Send(api(), route, b.secret);
      EXPECT_EQ(r.status, 401) << route.method << " " << route.path << " with " << b.what << ": "
                               << r.body;
      // A 401 with an empty or plain-text body fails here, since Reply's json is then null.
      EXPECT_TRUE(r.json.is_object() && r.json.contains("error")) << route.path << " " << b.what;
    }
  }
}

TEST_P(SecurityTest, NoAnswerToAnotherPlayerCarriesTheirSecrets) {
  const Secrets victim = SignInEverywhere(api());
  const Secrets caller = SignInEverywhere(api());
  // Makes the victim part of what the caller may see. In the table the friend list is read before
  // the friend is removed, so that answer is asked for while the friendship stands.
  ASSERT_EQ(api().AddFriend(caller.player, victim.player.playerId).status, 200);
  for (const Route& route : Routes(victim.player.playerId)) {
    // Social sign-out comes first in the table: sending it would end the caller's token, and the
    // later social routes would be checked on refusals alone.
    if (route.path == api::kLoginPath || route.path == api::kLogoutPath ||
        route.path == api::kSocialSignOutPath)
      continue;
    // The status is left unchecked: whether the request succeeds or is refused, the body must not
    // hold the secrets.
    const Reply r = Send(api(), route, caller.Of(route.needs));
    // An empty secret would be found at position 0 of any body, so a victim whose sign-in failed
    // fails this check instead of passing it.
    for (const std::string& secret : {victim.player.accessToken, victim.player.ticket, victim.games,
                                      victim.player.deviceSecret})
      EXPECT_EQ(r.body.find(secret), std::string::npos) << route.path;
  }
}

TEST_P(SecurityTest, BodiesOver64KiBAre413AndSignInsAreRateLimited) {
  // 65537 bytes, one over the limit. They are spaces, not JSON, so the expected 413 has to come
  // from the size.
  EXPECT_EQ(api().PostRaw(std::string(api::kAnalyticsPath), std::string(64 * 1024 + 1, ' ')).status,
            413);
  EXPECT_EQ(api()
                .Post(std::string(api::kAnalyticsPath),
                      {{"events", json::array({{{"event", "initialize"}}})}})
                .json,
            json({{"accepted", 1}}));

  // StartServer puts these after the fixture's own flags, so each limit is given twice and the
  // test relies on the later value replacing 1000.
  auto strict = StartServer({"--signins-per-account", "5", "--signins-per-address", "8"});
  Api limited(strict->port());
  // One device secret stands for one account, so repeating this body uses up the account's limit
  // of 5.
  const json same = {{"deviceSecret", std::string(64, '1')}, {"appId", "robot-arena"}};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(limited.Post(std::string(api::kSocialSignInPath), same).status, 200);
  const Reply sixth = limited.Post(std::string(api::kSocialSignInPath), same);
  EXPECT_EQ(sixth.status, 429);
  // Other accounts from the same address still get in, up to the address's limit, which
  // counts every attempt (the refused sixth too).
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(limited
                  .Post(std::string(api::kSocialSignInPath),
                        {{"deviceSecret", std::string(64, static_cast<char>('a' + i))},
                         {"appId", "robot-arena"}})
                  .status,
              200);
  // Five accepted, one refused and two from other accounts make 8 attempts, so this ninth is
  // refused although its account is new. If the refused sixth had not counted, this would be the
  // eighth and get in.
  EXPECT_EQ(limited
                .Post(std::string(api::kSocialSignInPath),
                      {{"deviceSecret", std::string(64, 'e')}, {"appId", "robot-arena"}})
                .status,
            429);
}

TEST_P(SecurityTest, BackendRefusesSocialTokensIssuedForAnotherApplication) {
  Reply social = api().Post(std::string(api::kSocialSignInPath),
                            {{"deviceSecret", std::string(64, '7')}, {"appId", "some-other-game"}});
  // The social network accepts the other application, so the token itself is valid and the 401
  // below is down to where it was issued for.
  ASSERT_EQ(social.status, 200);
  EXPECT_EQ(api()
                .Post(std::string(api::kLoginPath),
                      {{"accessToken", social.json["accessToken"]}, {"createAccount", true}})
                .status,
            401);
}

// Runs each TEST_P above once per store, with names ending in Sqlite or Postgres.
RA_SERVICES_STORES(SecurityTest);

}  // namespace
}  // namespace ra::test
