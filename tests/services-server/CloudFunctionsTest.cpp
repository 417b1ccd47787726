// The cloud functions as the game calls them: every row of what callers rely on, with the
// pushes they raise and the refusals that keep one player from acting as another.

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

// Calls the cloud functions by name as signed-up players and checks what each call leaves behind:
// the answer, the pushes on the devices' event streams, the friend lists and the error status.
// OPID names the other player and MPID the caller, whose real identity comes from the session;
// MPID may be empty or left out. Friendship is two one-way entries, so tests that need friends add
// both directions first, and one entry alone gives no rights.
class CloudFunctionsTest : public ServicesTest {};

TEST_P(CloudFunctionsTest, FriendRequestPushesTheRequesterIdAndAcceptanceAnswers) {
  Player anna = api().SignUp("Anna Bolt"), ben = api().SignUp("Ben Gear");
  const std::string annaDevice = api().NewPushToken(), benDevice = api().NewPushToken();
  // Both devices are registered before any function is called, so that each push has a token to go
  // to. The pairs hold pointers, which avoids copying the players.
  for (auto [p, token] : {std::pair{&anna, annaDevice}, std::pair{&ben, benDevice}})
    ASSERT_EQ(api().RegisterDevice(*p, token).status, 200);
  EventReader annaPushes(port(), annaDevice), benPushes(port(), benDevice);

  // The sender calls the function and adds the friend on its own list without waiting.
  Reply sent =
      api().Call(anna, "SendFriendRequest", {{"OPID", ben.playerId}, {"MPID", anna.playerId}});
  ASSERT_EQ(sent.status, 200) << sent.body;
  EXPECT_EQ(sent.json[api::kResult], "");
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  auto got = benPushes.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["notification"]["title"], "New Friend Request");
  // The push carries the sender's id as OPID, so the receiver can use it unchanged as the other
  // player in the answer.
  EXPECT_EQ(got[0]["data"]["OPID"], anna.playerId);
  EXPECT_EQ(got[0]["data"]["body"], "Anna Bolt sent you a friend request");

  // The receiver passes that id back as OPID of the acceptance and adds the sender.
  Reply accepted = api().Call(ben, "AcceptFriendRequest",
                              {{"OPID", got[0]["data"]["OPID"]}, {"MPID", ben.playerId}});
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  // `got` is overwritten here; Anna's id from the first push had to be used in the acceptance call
  // before this.
  got = annaPushes.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["notification"]["title"], "Friend Request Accepted");

  // The invitation passes only because both AddFriend calls above are done: with one of the two
  // entries it would be refused with 403, as the refusal table below shows.
  Reply invited = api().Call(anna, "InviteToParty",
                             {{"OPID", ben.playerId}, {"MPID", anna.playerId}, {"ROOMID", "4711"}});
  ASSERT_EQ(invited.status, 200) << invited.body;
  got = benPushes.Next(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["notification"]["title"], "New Challenge");
  EXPECT_EQ(got[0]["data"]["roomID"], "4711");
  EXPECT_EQ(got[0]["data"]["body"], "Anna Bolt challenges you to a fight");
}

TEST_P(CloudFunctionsTest, PresenceReadsStatusSlashTimeAndSetOfflineHoldsUntilTheNextWrite) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  // Reads Ben's presence as Anna. A body that is no JSON object gives an empty text, so a failed
  // call shows up as a mismatch and not as an exception.
  auto status = [&] {
    Reply r = api().Call(anna, "CheckOnlineStatus", {{"OPID", ben.playerId}, {"MPID", ""}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json.is_object() ? r.json[api::kResult].get<std::string>() : "";
  };
  // Sends both statistics in one request, as Ben. ASSERT needs a function returning void, and when
  // it fails it leaves this lambda, not the test.
  auto write = [&](int online, int time) {
    ASSERT_EQ(
        api()
            .Post(std::string(api::kStatisticsPath),
                  {{api::kStatistics, json::array({{{"name", "OnlineStatus"}, {"value", online}},
                                                   {{"name", "UpdateTime"}, {"value", time}}})}},
                  ben.ticket)
            .status,
        200);
  };
  EXPECT_EQ(status(), "0/0");  // never written
  write(1, 23848710);
  EXPECT_EQ(status(), "1/23848710");
  ASSERT_EQ(api().Call(anna, "SetPlayerOffline", {{"OPID", ben.playerId}, {"MPID", ""}}).status,
            200);
  // Only the half before the slash changes: "1/23848710" becomes "0/23848710", so the time of
  // Ben's own last write is kept.
  EXPECT_EQ(status(), "0/23848710");
  // Being set offline is no lock: Ben's next write of 1 puts him online again.
  write(1, 23848740);
  EXPECT_EQ(status(), "1/23848740");
}

TEST_P(CloudFunctionsTest, RemoveFriendTakesBothDirectionsAndASecondRemoveFails) {
  Player anna = api().SignUp(), ben = api().SignUp();
  for (auto [from, to] : {std::pair{&anna, &ben}, std::pair{&ben, &anna}})
    ASSERT_EQ(api().AddFriend(*from, to->playerId).status, 200);
  // One call by Anna must delete her entry and Ben's; the loop below reads each list with its
  // owner's ticket to prove it.
  ASSERT_EQ(
      api().Call(anna, "RemoveFriend", {{"OPID", ben.playerId}, {"MPID", anna.playerId}}).status,
      200);
  for (Player* p : {&anna, &ben})
    EXPECT_EQ(api().Get(std::string(api::kFriendsPath), p->ticket).json[api::kFriends],
              json::array());
  // With both entries gone there is nothing left to remove, so the repeat gives 404 and not a
  // silent success.
  EXPECT_EQ(
      api().Call(anna, "RemoveFriend", {{"OPID", ben.playerId}, {"MPID", anna.playerId}}).status,
      404);
}

// Refusals: each row is one call the server must turn down, and how.
TEST_P(CloudFunctionsTest, RefusesForgedCallersStrangersAndNonsense) {
  // Anna makes every call in the table. Ben is her friend in both directions, and Cleo has no tie
  // to her at all.
  Player anna = api().SignUp(), ben = api().SignUp(), cleo = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  // Dora is on Anna's list, and Anna on Evan's, but neither accepted: no friendship.
  Player dora = api().SignUp(), evan = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, dora.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(evan, anna.playerId).status, 200);
  struct Case {
    const char* what;
    const char* function;
    // A brace list of name and value pairs becomes a JSON object, so a row can leave a parameter
    // out or give it the wrong type.
    json parameters;
    int status;
  };
  // The statuses keep the reasons apart: 400 for a missing or mistyped parameter, 403 for a forged
  // caller or someone who is no friend, 404 for an unknown player or function, and 409 for a
  // request that does not fit the present state, such as one to an existing friend.
  const std::vector<Case> cases = {
      {"MPID of another player",
       "SendFriendRequest",
       {{"OPID", cleo.playerId}, {"MPID", ben.playerId}},
       403},
      {"request to oneself",
       "SendFriendRequest",
       {{"OPID", anna.playerId}, {"MPID", anna.playerId}},
       409},
      {"request to an unknown id",
       "SendFriendRequest",
       {{"OPID", "0000000000000000"}, {"MPID", ""}},
       404},
      {"request to a friend",
       "SendFriendRequest",
       {{"OPID", ben.playerId}, {"MPID", anna.playerId}},
       409},
      {"accept without a request",
       "AcceptFriendRequest",
       {{"OPID", cleo.playerId}, {"MPID", ""}},
       409},
      {"invite a stranger",
       "InviteToParty",
       {{"OPID", cleo.playerId}, {"MPID", ""}, {"ROOMID", "1"}},
       403},
      {"invite without a room", "InviteToParty", {{"OPID", ben.playerId}, {"MPID", ""}}, 400},
      {"status of a stranger", "CheckOnlineStatus", {{"OPID", cleo.playerId}, {"MPID", ""}}, 403},
      {"set a stranger offline", "SetPlayerOffline", {{"OPID", cleo.playerId}, {"MPID", ""}}, 403},
      {"invite someone only on one's own list",
       "InviteToParty",
       {{"OPID", dora.playerId}, {"ROOMID", "1"}},
       403},
      {"status of someone only on one's own list",
       "CheckOnlineStatus",
       {{"OPID", dora.playerId}},
       403},
      {"set someone only on one's own list offline",
       "SetPlayerOffline",
       {{"OPID", dora.playerId}},
       403},
      {"status of someone whose list one is on, unaccepted",
       "CheckOnlineStatus",
       {{"OPID", evan.playerId}},
       403},
      {"no OPID", "CheckOnlineStatus", {{"MPID", ""}}, 400},
      {"a parameter that is no text", "CheckOnlineStatus", {{"OPID", 5}}, 400},
      {"an unknown function", "GiveDiamonds", {{"OPID", ben.playerId}}, 404},
  };
  for (const Case& c : cases) {
    Reply r = api().Call(anna, c.function, c.parameters);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    // `contains` is false for anything but an object, so a refusal without a JSON error body fails
    // here and does not throw.
    EXPECT_TRUE(r.json.contains("error")) << c.what;
  }
}

// The limit is a start option, so this test runs a second server and signs its players up there;
// the fixture's own server keeps its settings.
TEST_P(CloudFunctionsTest, InvitationsAreLimitedPerSender) {
  auto strict = StartServer({"--invites-per-hour", "3"});
  Api limited(strict->port());
  Player anna = limited.SignUp(), ben = limited.SignUp(), cleo = limited.SignUp();
  for (const Player* p : {&ben, &cleo}) {
    ASSERT_EQ(limited.AddFriend(anna, p->playerId).status, 200);
    ASSERT_EQ(limited.AddFriend(*p, anna.playerId).status, 200);
  }
  auto invite = [&](const Player& from, const Player& to) {
    return limited.Call(from, "InviteToParty", {{"OPID", to.playerId}, {"ROOMID", "4711"}});
  };
  // The receivers alternate: Cleo, Ben, Cleo. The fourth invitation is then only Ben's second, so
  // its refusal shows that the count runs per sender across receivers, not per pair.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(invite(anna, i % 2 ? ben : cleo).status, 200);
  const Reply fourth = invite(anna, ben);
  EXPECT_EQ(fourth.status, 429) << fourth.body;
  EXPECT_EQ(fourth.json.value("error", ""), "too many invitations this hour; wait and try again");
  // Another sender has limits of its own.
  EXPECT_EQ(invite(ben, anna).status, 200);
}

// TEST_P only defines the tests; they need a parameter, here the kind of store, before they can
// run.
RA_SERVICES_STORES(CloudFunctionsTest);

}  // namespace
}  // namespace ra::test
