// Sign-in and presence on the real services: the chain from the device's social account to the
// backend, the first-sign-in display-name rule, the presence writes at sign-in and on focus
// changes as a friend's status check sees them, and the push registration.

#include <gtest/gtest.h>

#include <fstream>

#include "game/social/FireBasePushNotif.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Application.h"
#include "platform/services/BackendClient.h"
#include "platform/services/PushClient.h"
#include "platform/services/SocialClient.h"
#include "platform/services/api/ServicesApi.h"
#include "social/SocialFixture.h"

namespace ra::game::test {
namespace {

class SignInTest : public SocialFixture {
 protected:
  // The persistent object of the main scene: sign-in, leaderboard and push.
  void StartSocial() {
    // Presence carries the game's clock; a test that sets none plays at 5000.
    if (!GameManager::_instance) SetClock(5000);
    GameObject* g = GameObject::Create("Social");
    auth_ = g->AddComponent<PlayFabFacebookAuth>();
    g->AddComponent<LeaderboardsScript>();
    push_ = g->AddComponent<FireBasePushNotif>();
  }
  bool SignedIn() {
    return FramesUntil(
        [this] { return BackendClient::IsSignedIn() && log_.Contains("User statistics updated"); });
  }
  // What a friend's status check of this game's player answers.
  std::string StatusSeenBy(const ra::test::Player& other) {
    return api()
        .Call(other, std::string(api::kCheckOnlineStatus),
              {{api::kOPID, SocialIds::playFabId}, {api::kMPID, ""}})
        .json.value(std::string(api::kResult), "?");
  }
  // A request from `other` that this game's player accepts.
  void BecomeFriends(const ra::test::Player& other) {
    ASSERT_EQ(api().AddFriend(other, SocialIds::playFabId).status, 200);
    push_->AcceptFriendRequest(other.playerId, SocialIds::playFabId);
    ASSERT_TRUE(FramesUntil([this] { return log_.Contains("Friend added successfully!"); }));
  }

  PlayFabFacebookAuth* auth_ = nullptr;
  FireBasePushNotif* push_ = nullptr;
};

TEST_F(SignInTest, FirstSignInSavesTheNameAndSetsTheDisplayNameAndWritesPresence) {
  ASSERT_NE(port(), 0);
  SetClock(5000);
  StartSocial();
  ASSERT_TRUE(SignedIn()) << ::testing::PrintToString(log_.texts());
  EXPECT_EQ(SocialIds::playFabId, BackendClient::PlayerId());
  EXPECT_EQ(FireBasePushNotif::playFabId, SocialIds::playFabId);
  EXPECT_EQ(SocialSeam::UserId(), SocialClient::UserId());
  EXPECT_FALSE(SocialSeam::UserId().empty());
  ASSERT_TRUE(FramesUntil([] { return !SavedProgress::PlayerName().empty(); }));
  const int number = PlayerPrefs::GetInt(SavedProgress::kPlayerNameNumber);
  EXPECT_GE(number, 1);
  EXPECT_LE(number, 999);

  // The display name the backend shows others is the social name of the first sign-in.
  ra::test::Player other = api().SignUp("Other");
  ra::test::Reply profile;
  ASSERT_TRUE(FramesUntil([&] {
    profile = api().Get(std::string(api::kProfilePath) + "?playerId=" + SocialIds::playFabId,
                        other.ticket);
    return profile.json.value(std::string(api::kDisplayName), "") == SavedProgress::PlayerName();
  })) << profile.body;

  // Presence: online at the sign-in with the game's clock, offline when the window loses focus,
  // online again when it comes back.
  BecomeFriends(other);
  // The sign-in's presence write is a request of its own, answered after the sign-in's.
  EXPECT_TRUE(FramesUntil([&] { return StatusSeenBy(other) == "1/5000"; }));
  SetClock(5010);
  engine().BroadcastFocus(false);
  EXPECT_TRUE(FramesUntil([&] { return StatusSeenBy(other) == "0/5010"; }));
  engine().BroadcastFocus(true);
  EXPECT_TRUE(FramesUntil([&] { return StatusSeenBy(other) == "1/5010"; }));
  // No secret reaches the log.
  for (const std::string& line : log_.texts()) {
    EXPECT_EQ(line.find(SocialClient::AccessToken()), std::string::npos) << line;
  }
  EXPECT_TRUE(FramesUntil([&] { return log_.Contains("PlayFab: Push Registration Successful"); }));
}

// The sign-in comes before the game's first time check; its presence write still carries the
// time service's time, not the unread clock's 0, which every friend would take for a player
// gone long ago. A clean exit then says offline at once.
TEST_F(SignInTest, TheFirstPresenceCarriesTheRealTimeAndACleanExitSaysOffline) {
  ASSERT_NE(port(), 0);
  SetClock(0);
  StartSocial();
  ASSERT_TRUE(SignedIn()) << ::testing::PrintToString(log_.texts());
  ra::test::Player other = api().SignUp("Other");
  BecomeFriends(other);
  const std::string status = StatusSeenBy(other);
  ASSERT_EQ(status.substr(0, 2), "1/") << status;
  const long long written = std::stoll(status.substr(2));
  EXPECT_GT(written, 0);
  EXPECT_EQ(written, GameManager::_instance->currentTimeInt);
  engine().BroadcastQuit();
  EXPECT_EQ(StatusSeenBy(other), "0/" + std::to_string(written));
}

// A device secret damaged beyond reading makes a new identity: the player is told, naming
// where the old key is kept, instead of silently losing friends and rank.
TEST_F(SignInTest, ADamagedDeviceSecretSignsInAsANewPlayerAndThePlayerIsTold) {
  ASSERT_NE(port(), 0);
  std::ofstream(Application::persistentDataPath() / std::string(api::kDeviceSecretFile))
      << "half a secret\n";
  StartSocial();
  ASSERT_TRUE(SignedIn());
  const std::string kept =
      (Application::persistentDataPath() / std::string(api::kDeviceSecretFile)).string() + ".bad";
  EXPECT_TRUE(
      log_.Contains("This device's sign-in key was damaged, so you play as a new player "
                    "now. The old key is kept in " +
                    kept))
      << ::testing::PrintToString(log_.texts());
}

// The clients' sessions go with their engine: the next game starts signed out, and a login
// still in flight when a game ends never signs the next one in.
TEST_F(SignInTest, SessionsGoWithTheirEngineAndALoginInFlightStaysWithItsOwn) {
  ASSERT_NE(port(), 0);
  StartSocial();
  ASSERT_TRUE(SignedIn());
  const std::string token = SocialClient::AccessToken();
  ASSERT_TRUE(FramesUntil([] { return PushClient::connected(); }));
  Relaunch();
  EXPECT_FALSE(BackendClient::IsSignedIn());
  EXPECT_FALSE(SocialClient::IsInitialized());
  EXPECT_FALSE(PushClient::connected());

  const auto login = BackendClient::LoginWithSocialToken(token, true);
  Relaunch();  // while the login is on its way
  ASSERT_TRUE(FramesUntil([&] { return login->isDone(); }));
  Frames(2);
  EXPECT_FALSE(BackendClient::IsSignedIn()) << login->result().error;
  EXPECT_EQ(BackendClient::PlayerId(), "");
}

TEST_F(SignInTest, ASavedNameIsKeptAndTheDisplayNameIsNotSent) {
  ASSERT_NE(port(), 0);
  PlayerPrefs::SetString(SavedProgress::kPlayerName, "Kept");
  StartSocial();
  ASSERT_TRUE(SignedIn());
  Frames(30, 0.01f);
  EXPECT_EQ(SavedProgress::PlayerName(), "Kept");
  ra::test::Player other = api().SignUp("Other");
  const auto profile =
      api().Get(std::string(api::kProfilePath) + "?playerId=" + SocialIds::playFabId, other.ticket);
  EXPECT_NE(profile.json.value(std::string(api::kDisplayName), ""), "Kept") << profile.body;
}

TEST_F(SignInTest, PeriodicPresenceWritesFollowTheFirstAndLosingFocusSignedOutWritesNothing) {
  ASSERT_NE(port(), 0);
  StartSocial();
  // Not signed in yet: a focus change writes nothing.
  engine().BroadcastFocus(false);
  ASSERT_TRUE(SignedIn());
  EXPECT_EQ(log_.Count("User statistics updated"), 1);
  // 30 s of game time later the repeating write comes.
  Seconds(PlayFabFacebookAuth::kPresenceSeconds + 0.5f, 0.25f);
  EXPECT_TRUE(FramesUntil([&] { return log_.Count("User statistics updated") == 2; }));
}

TEST_F(SignInTest, ADuplicateFromAReloadedSceneRemovesItselfAndSignsNobodyIn) {
  ASSERT_NE(port(), 0);
  StartSocial();
  ASSERT_TRUE(SignedIn());
  GameObject* copy = GameObject::Create("Social copy");
  copy->AddComponent<PlayFabFacebookAuth>();
  Frames(2);
  EXPECT_EQ(PlayFabFacebookAuth::_instance.get(), auth_);
  EXPECT_EQ(log_.Count("Initializing Facebook..."), 1);
}

TEST_F(SignInTest, ServicesDownLogTheFailureAndNeverSignIn) {
  ASSERT_NE(port(), 0);
  server_->Stop();
  StartSocial();
  EXPECT_TRUE(FramesUntil([&] { return log_.Contains("Facebook Auth Failed: "); }));
  EXPECT_FALSE(BackendClient::IsSignedIn());
  EXPECT_TRUE(SocialIds::playFabId.empty());
}

}  // namespace
}  // namespace ra::game::test
