// Friend requests, acceptance, the friends list and its presence rows on the real services:
// this game is one player, the other is a plain HTTP caller with its own push stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "game/social/AlertPopup.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendItemScript.h"
#include "game/social/FriendListScript.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "platform/services/BackendClient.h"
#include "platform/services/api/ServicesApi.h"
#include "platform/ui/Text.h"
#include "social/SocialFixture.h"

namespace ra::game::test {
namespace {

class FriendsTest : public SocialFixture {
 protected:
  explicit FriendsTest(std::vector<std::string> servicesArgs = {})
      : SocialFixture(false, std::move(servicesArgs)) {}

  void SetUp() override {
    ASSERT_NE(port(), 0);
    BuildScene();
    StartGame();
  }
  // The game quits and starts again on this device, with the same scene.
  void Restart() {
    Relaunch();
    BuildScene();
  }
  void BuildScene() {
    // The alert: message, one friend button, one invitation button, the close button.
    alert_ = Make<AlertPopup>("Alert", [this](AlertPopup& a) {
      a.MessageText = a.gameObject()->AddComponent<Text>();
      a.FriendAddedButtons = {MakeButton("Friend")};
      a.InvitationRecievedButtons = {MakeButton("Accept")};
      a.AlertCloseButton = MakeButton("Close");
    });
    alert_->gameObject()->SetActive(false);
    list_ = Make<FriendListScript>("Friends", [this](FriendListScript& l) {
      l.FriendPrefab = Prefab::Load("social/FriendRow");
      l.friendsButton = MakeButton("FriendsButton");
      l.noFriendsNote = GameObject::Create("NoFriends");
      l.noFriendsNote->SetActive(false);  // as in the panel, until a fetch
    });
  }
  // The social object of a game run: signs in on this device and registers for pushes.
  void StartGame() {
    social_ = GameObject::Create("Social");
    social_->AddComponent<PlayFabFacebookAuth>();
    social_->AddComponent<LeaderboardsScript>();
    push_ = social_->AddComponent<FireBasePushNotif>();
    push_->Alert_instance = alert_;
    ASSERT_TRUE(FramesUntil([] { return BackendClient::IsSignedIn(); }));
    ASSERT_TRUE(
        FramesUntil([this] { return log_.Contains("PlayFab: Push Registration Successful"); }));
  }
  Button* MakeButton(const std::string& name) {
    return GameObject::Create(name)->AddComponent<Button>();
  }
  std::vector<std::string> RowIds() {
    std::vector<std::string> ids;
    for (const Ref<GameObject>& row : list_->friendPrefabList)
      if (row) ids.push_back(row->GetComponent<FriendItemScript>()->FriendPlayFabId());
    return ids;
  }
  // Sends a friend request to `id` and returns the first outcome line the feedback line then
  // shows; empty when none came.
  std::string RequestOutcome(const std::string& id) {
    const std::size_t from = log_.texts().size();
    push_->SendFriendRequestToOtherPlayer(id, SocialIds::playFabId);
    static const std::vector<std::string> outcomes = {
        "Friend Request sent successfully", "User Not found", "You are friends already",
        "Too many friend requests today, try again tomorrow",
        "Friend request not sent: the game services do not answer"};
    std::string seen;
    FramesUntil([&] {
      const std::vector<std::string> texts = log_.texts();
      for (std::size_t i = from; i < texts.size() && seen.empty(); ++i)
        if (std::find(outcomes.begin(), outcomes.end(), texts[i]) != outcomes.end())
          seen = texts[i];
      return !seen.empty();
    });
    return seen;
  }
  ra::test::Reply Call(const ra::test::Player& as, std::string_view name, const std::string& opid) {
    return api().Call(as, std::string(name), {{api::kOPID, opid}, {api::kMPID, as.playerId}});
  }

  AlertPopup* alert_ = nullptr;
  FriendListScript* list_ = nullptr;
  FireBasePushNotif* push_ = nullptr;
  GameObject* social_ = nullptr;
};

TEST_F(FriendsTest, ARequestShowsTheAlertAndAcceptingMakesBothFriendsAndRefreshesTheSender) {
  ra::test::Player other = api().SignUp("Bob");
  ra::test::EventReader otherPushes(port(), api().NewPushToken());
  // The other player asks (its game sends the request and adds this player on its side).
  ASSERT_EQ(Call(other, api::kSendFriendRequest, SocialIds::playFabId).status, 200);
  ASSERT_EQ(api().AddFriend(other, SocialIds::playFabId).status, 200);
  ASSERT_TRUE(FramesUntil([this] { return alert_->gameObject()->activeSelf(); }));
  EXPECT_EQ(push_->OtherPlayerID, other.playerId);
  EXPECT_FALSE(alert_->MessageText->text.empty());
  // A friend alert offers its accept button and the close button.
  EXPECT_TRUE(alert_->FriendAddedButtons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(alert_->InvitationRecievedButtons[0]->gameObject()->activeSelf());
  EXPECT_TRUE(alert_->AlertCloseButton->gameObject()->activeSelf());

  alert_->AcceptFriendRequest();
  ASSERT_TRUE(FramesUntil([this] { return log_.Contains("Friend added successfully!"); }));
  EXPECT_TRUE(FramesUntil([&] { return RowIds() == std::vector<std::string>{other.playerId}; }))
      << ::testing::PrintToString(log_.texts());
  const auto friends = api().Get(std::string(api::kFriendsPath), other.ticket);
  ASSERT_EQ(friends.json[api::kFriends].size(), 1u) << friends.body;
  EXPECT_EQ(friends.json[api::kFriends][0][api::kPlayerId], SocialIds::playFabId);
  EXPECT_TRUE(list_->friendsButton.get() == nullptr || list_->friendsButton->interactable);
}

// A push handled in one run must not come again at the next start of the same profile (an
// accepted request used to pop up at every launch), while one sent with the game closed still
// arrives.
TEST_F(FriendsTest, APushShownInOneRunStaysAwayInTheNextWhileOneSentMeanwhileArrives) {
  ra::test::Player other = api().SignUp("Erin");
  ASSERT_EQ(Call(other, api::kSendFriendRequest, SocialIds::playFabId).status, 200);
  ASSERT_EQ(api().AddFriend(other, SocialIds::playFabId).status, 200);
  ASSERT_TRUE(FramesUntil([this] { return alert_->gameObject()->activeSelf(); }));
  alert_->AcceptFriendRequest();
  ASSERT_TRUE(FramesUntil([this] { return log_.Contains("Friend added successfully!"); }));

  // The game quits; the friend invites this player meanwhile; the game starts again.
  const std::string me = SocialIds::playFabId;
  Restart();
  ASSERT_EQ(api()
                .Call(other, std::string(api::kInviteToParty),
                      {{api::kOPID, me}, {api::kMPID, other.playerId}, {api::kROOMID, "4711"}})
                .status,
            200);
  log_.Clear();
  StartGame();
  ASSERT_EQ(SocialIds::playFabId, me);
  ASSERT_TRUE(FramesUntil([] { return SocialIds::joinRoomID == "4711"; }))
      << ::testing::PrintToString(log_.texts());
  // Pushes come oldest first, so a request sent again would have come before the invitation;
  // the invitation names the friend too, once.
  EXPECT_EQ(log_.Count("OPID: " + other.playerId), 1) << ::testing::PrintToString(log_.texts());
  EXPECT_TRUE(SocialIds::OtherPlayerID.empty());
  EXPECT_TRUE(alert_->InvitationRecievedButtons[0]->gameObject()->activeSelf());

  // A kept push id that is not one is named and dropped: the stream still opens, and what it
  // acknowledged comes again rather than nothing ever coming.
  std::string token;
  std::ifstream(FireBasePushNotif::TokenFile()) >> token;
  Restart();
  std::ofstream(FireBasePushNotif::TokenFile(), std::ios::trunc) << token << "\nx17\n";
  log_.Clear();
  StartGame();
  EXPECT_TRUE(log_.Contains("holds \"x17\" where the id of the last push belongs"));
  EXPECT_TRUE(FramesUntil([] { return SocialIds::joinRoomID == "4711"; }));
}

// The services no longer know the kept token (their data was reset, the data folder came from
// another install): the stream's refusal replaces it with a new one, once, in the same file,
// and pushes reach the device again instead of the old token being retried forever.
TEST_F(FriendsTest, AKeptTokenTheServicesRefuseIsReplacedOnceAndPushesReachTheNewOne) {
  Restart();
  const std::string unknown(64, 'a');
  std::ofstream(FireBasePushNotif::TokenFile(), std::ios::trunc) << unknown << "\n17\n";
  log_.Clear();
  StartGame();
  std::string token, lastId;
  std::ifstream(FireBasePushNotif::TokenFile()) >> token >> lastId;
  EXPECT_EQ(token, push_->pushToken);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, unknown);
  EXPECT_NE(lastId, "17");  // that id counted the old token's pushes
  const std::string dropped =
      "FireBasePushNotif: the services no longer know the push token "
      "kept in " +
      FireBasePushNotif::TokenFile().string() + "; dropping it and asking for a new one";
  EXPECT_EQ(log_.Count(dropped), 1) << ::testing::PrintToString(log_.texts());

  ra::test::Player other = api().SignUp("Fay");
  ASSERT_EQ(Call(other, api::kSendFriendRequest, SocialIds::playFabId).status, 200);
  EXPECT_TRUE(FramesUntil([this] { return alert_->gameObject()->activeSelf(); }));
  EXPECT_EQ(push_->OtherPlayerID, other.playerId);
  EXPECT_EQ(log_.Count(dropped), 1);
}

// A request says what became of it once the services answered, by cause; a refused one leaves
// no one-sided friend behind.
TEST_F(FriendsTest, AFriendRequestSaysWhatBecameOfIt) {
  ra::test::Player bob = api().SignUp("Bob");
  push_->SendFriendRequestToOtherPlayer(bob.playerId, SocialIds::playFabId);
  EXPECT_FALSE(log_.Contains("Friend Request sent successfully")) << "said before the answer";
  EXPECT_TRUE(FramesUntil([this] { return log_.Contains("Friend Request sent successfully"); }));
  // Asked again before bob answered: it goes again.
  EXPECT_EQ(RequestOutcome(bob.playerId), "Friend Request sent successfully");
  ASSERT_EQ(api().AddFriend(bob, SocialIds::playFabId).status, 200);
  EXPECT_EQ(RequestOutcome(bob.playerId), "You are friends already");
  EXPECT_EQ(RequestOutcome("0000000000000000"), "User Not found");
  EXPECT_EQ(push_->OtherPlayerID, "0000000000000000");
  EXPECT_TRUE(FramesUntil([&] { return RowIds() == std::vector<std::string>{bob.playerId}; }))
      << "only bob is on the list";
  server_->Stop();
  EXPECT_EQ(RequestOutcome(bob.playerId),
            "Friend request not sent: the game services do not answer");
}

class FriendLimitTest : public FriendsTest {
 protected:
  FriendLimitTest() : FriendsTest({"--friend-requests-per-day", "1"}) {}
};

TEST_F(FriendLimitTest, TheDaysLimitSaysSo) {
  ra::test::Player bob = api().SignUp("Bob"), cara = api().SignUp("Cara");
  EXPECT_EQ(RequestOutcome(bob.playerId), "Friend Request sent successfully");
  EXPECT_EQ(RequestOutcome(cara.playerId), "Too many friend requests today, try again tomorrow");
}

// The alert accepts the player whose request it shows, whoever wrote OtherPlayerID since (a
// request this player sent meanwhile, or the online opponent).
TEST_F(FriendsTest, TheAlertAcceptsThePlayerItShows) {
  ra::test::Player asker = api().SignUp("Asker"), other = api().SignUp("Other");
  ASSERT_EQ(Call(asker, api::kSendFriendRequest, SocialIds::playFabId).status, 200);
  ASSERT_EQ(api().AddFriend(asker, SocialIds::playFabId).status, 200);
  ASSERT_TRUE(FramesUntil([this] { return alert_->gameObject()->activeSelf(); }));
  EXPECT_EQ(RequestOutcome(other.playerId), "Friend Request sent successfully");
  ASSERT_EQ(push_->OtherPlayerID, other.playerId);
  alert_->AcceptFriendRequest();
  EXPECT_TRUE(FramesUntil([&] {
    std::vector<std::string> ids = RowIds();
    return std::find(ids.begin(), ids.end(), asker.playerId) != ids.end();
  })) << ::testing::PrintToString(log_.texts());
  const auto friends = api().Get(std::string(api::kFriendsPath), asker.ticket);
  ASSERT_EQ(friends.json[api::kFriends].size(), 1u) << friends.body;
  EXPECT_EQ(friends.json[api::kFriends][0][api::kPlayerId], SocialIds::playFabId);
}

// Closed by a press on the arena instead of its X, the list opens again from FRIENDS.
TEST_F(FriendsTest, FriendsOpensAgainAfterAPressOnTheArenaClosedTheList) {
  ASSERT_TRUE(FramesUntil([this] { return list_->friendsButton->interactable; }));
  list_->ShowFriendsTab();
  EXPECT_FALSE(list_->friendsButton->interactable);
  input().PointerDown({400, 300}).NextFrame().PointerUp({400, 300});
  Frames(3);
  EXPECT_FALSE(list_->isFriendListShowing);
  EXPECT_TRUE(list_->friendsButton->interactable);
}

// The push stream is the standing connection to the services: its loss reaches the player.
TEST_F(FriendsTest, ALostServicesConnectionIsShownToThePlayer) {
  ASSERT_TRUE(FramesUntil([] { return PushClient::connected(); }));
  Frames(2);
  server_->Stop();
  EXPECT_TRUE(FramesUntil([this] {
    return log_.Contains("Lost the connection to the game services; reconnecting...");
  }));
}

TEST_F(FriendsTest, ASentRequestReachesTheOtherPlayerAndListsThem) {
  ra::test::Player other = api().SignUp("Carol");
  const std::string token = api().NewPushToken();
  ASSERT_EQ(api()
                .Post(std::string(api::kPushRegisterPath),
                      {{api::kDeviceToken, token},
                       {api::kSendConfirmation, false},
                       {api::kConfirmationMessage, ""}},
                      other.ticket)
                .status,
            200);
  ra::test::EventReader otherPushes(port(), token);
  // A new player's empty list says how to find a friend, until one comes.
  ASSERT_TRUE(FramesUntil([this] { return list_->noFriendsNote->activeSelf(); }));
  push_->SendFriendRequestToOtherPlayer(other.playerId, SocialIds::playFabId);
  const auto events = otherPushes.Next(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0][api::kNotification][api::kTitle], api::kNewFriendRequestTitle);
  EXPECT_EQ(events[0][api::kData][api::kOPID], SocialIds::playFabId);
  EXPECT_TRUE(FramesUntil([&] { return RowIds() == std::vector<std::string>{other.playerId}; }))
      << ::testing::PrintToString(log_.texts());
  EXPECT_FALSE(list_->noFriendsNote->activeSelf());
}

TEST_F(FriendsTest, PushesWithOtherTitlesOrWithoutNotificationChangeNothingButLastMsg) {
  PushClient::Message dataOnly;
  dataOnly.data = {{"OPID", "X"}};
  push_->OnMessageReceived(dataOnly);
  PushClient::Message other;
  other.hasNotification = true;
  other.title = "Something else";
  push_->OnMessageReceived(other);
  EXPECT_FALSE(alert_->gameObject()->activeSelf());
  EXPECT_TRUE(push_->OtherPlayerID.empty());
  EXPECT_NE(push_->lastMsg.find("Something else"), std::string::npos);
  // A friend request without data: the alert with empty text, no id.
  PushClient::Message bare;
  bare.hasNotification = true;
  bare.title = std::string(api::kNewFriendRequestTitle);
  push_->OnMessageReceived(bare);
  EXPECT_TRUE(alert_->gameObject()->activeSelf());
  EXPECT_EQ(alert_->MessageText->text, "");
  EXPECT_TRUE(push_->OtherPlayerID.empty());
  // An invitation: its own buttons, no close button, and the room to join.
  PushClient::Message invite;
  invite.hasNotification = true;
  invite.title = std::string(api::kNewChallengeTitle);
  invite.data = {{"roomID", "4242"}, {"body", "Come"}};
  push_->OnMessageReceived(invite);
  EXPECT_EQ(SocialIds::joinRoomID, "4242");
  EXPECT_EQ(alert_->MessageText->text, "Come");
  EXPECT_TRUE(alert_->InvitationRecievedButtons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(alert_->AlertCloseButton->gameObject()->activeSelf());
}

// The rows' presence rule, against what the friend wrote: status "1" stale at a lag of 100 s
// (then set offline on the backend), "0" offline whatever the time, other statuses online.
TEST_F(FriendsTest, RowsShowPresenceAndSetStaleFriendsOffline) {
  struct Case {
    int status, updateTime, clock;
    bool online, setOffline;
  };
  const std::vector<Case> cases = {
      {1, 1000, 1099, true, false}, {1, 1000, 1100, false, true}, {0, 1000, 1000, false, false},
      {2, 0, 5000, true, false},    {1, 0, 50, true, false},      {1, 0, 100, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << "/" << c.updateTime << " at " << c.clock);
    ra::test::Player other = api().SignUp("Dave");
    ASSERT_EQ(api().AddFriend(other, SocialIds::playFabId).status, 200);
    ASSERT_EQ(api()
                  .Post(std::string(api::kStatisticsPath),
                        {{api::kStatistics,
                          {{{api::kName, api::kOnlineStatus}, {api::kValue, c.status}},
                           {{api::kName, api::kUpdateTime}, {api::kValue, c.updateTime}}}}},
                        other.ticket)
                  .status,
              200);
    log_.Clear();
    SetClock(c.clock);
    push_->SendFriendRequestToOtherPlayer(other.playerId, SocialIds::playFabId);
    FriendItemScript* row = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
      for (const Ref<GameObject>& r : list_->friendPrefabList)
        if (r && r->GetComponent<FriendItemScript>()->FriendPlayFabId() == other.playerId)
          row = r->GetComponent<FriendItemScript>();
      return row && log_.Contains("Seconds between time passed is ");
    }));
    Frames(5, 0.01f);
    EXPECT_EQ(row->AmIOnline(), c.online);
    EXPECT_EQ(log_.Contains("setting friend to offline on cloud"), c.setOffline);
    if (c.setOffline) {
      // The friend's own statistics now say offline.
      EXPECT_TRUE(FramesUntil([&] {
        const auto stats = api().Get(std::string(api::kStatisticsPath), other.ticket);
        for (const auto& s : stats.json[api::kStatistics])
          if (s[api::kName] == api::kOnlineStatus) return s[api::kValue] == 0;
        return false;
      }));
    }
    ASSERT_EQ(Call(other, api::kRemoveFriend, SocialIds::playFabId).status, 200);
  }
}

}  // namespace
}  // namespace ra::game::test
