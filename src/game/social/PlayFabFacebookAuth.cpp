/*
 * Runs the sign-in as a chain of coroutines: Start begins SignIn, which waits for the social
 * login, then for the backend login, and reports the outcome through SignInEnded. On success the
 * picture and name fetches run beside the chain while it stores the backend id, raises the event
 * and makes the first presence write. Later writes come from a repeating timer or a focus change,
 * and they share WritePresence and AwaitPresence.
 */
#include "game/social/PlayFabFacebookAuth.h"

#include <nlohmann/json.hpp>

#include "game/match/GameplayManager.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/OnlineServices.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/ProfilePicture.h"
#include "game/state/GameManager.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::game {

void PlayFabFacebookAuth::Awake() { KeepFirstCopy(_instance, *this); }

void PlayFabFacebookAuth::OnDestroy() { ReleaseKeptCopy(_instance, *this); }

void PlayFabFacebookAuth::Start() {
  if (!IsKeptCopy(_instance, *this)) return;
  // A later scene load finds the client set up: the sign-in of this run has already happened.
  if (SocialClient::IsInitialized()) return;
  if (!OnlineServices::Active()) {
    SetMessage("PlayFabFacebookAuth: this run is offline, so nobody signs in");
    return;
  }
  SetMessage("Initializing Facebook...");
  SocialClient::Init();
  SetMessage("Logging into Facebook...");
  // A session left open is closed first, so SignIn begins from a fresh login request.
  if (SocialClient::IsLoggedIn()) SocialClient::LogOut();
  StartCoroutine(SignIn());
}

void PlayFabFacebookAuth::SetMessage(const std::string& message, bool error) {
  _message = message;
  if (error)
    Debug::LogError(message);
  else
    Debug::Log(message);
}

Coroutine PlayFabFacebookAuth::SignIn() {
  const SocialClient::LoginResult social = co_await SocialClient::LogInWithReadPermissions();
  if (!social.error.empty()) {
    SetMessage("Facebook Auth Failed: " + social.error, true);
    SignInEnded(false);
    co_return;
  }
  if (social.accessToken.empty()) {
    // The sign-in came back without a token (the player turned it down): same as a failure.
    SetMessage("Facebook Auth Failed: the sign-in returned no access token", true);
    SignInEnded(false);
    co_return;
  }
  SetMessage("Facebook Auth Complete! Signing into PlayFab...");
  const BackendClient::LoginResult login =
      co_await BackendClient::LoginWithSocialToken(SocialClient::AccessToken(), true);
  if (!login.error.empty()) {
    SetMessage("PlayFab Facebook Auth Failed: " + login.error, true);
    SignInEnded(false);
    // Only a failed backend login falls back to the leaderboard's own sign-in; the two social
    // failures above return without it.
    if (auto* leaderboards = GetComponent<LeaderboardsScript>())
      leaderboards->startPlayGamesAuthentication();
    co_return;
  }
  SetMessage("PlayFab Facebook Auth Complete. Player id " + login.playerId);
  // A failed picture keeps what the places showed.
  StartCoroutine(FetchProfilePicture("me/picture?type=med", [](std::shared_ptr<Texture2D> t) {
    // The match is looked up when the picture arrives, since it may have come or gone during the
    // request.
    if (GameplayManager* match = GameplayManager::instance.get(); match && t)
      match->SetMyProfilePic(std::move(t));
  }));
  StartCoroutine(GetFirstName());
  // The id is stored and the outcome reported before the event is raised, so its handlers already
  // find both in place.
  SocialIds::playFabId = login.playerId;
  SignInEnded(true);
  onLoginToPlayFab.Raise(login);
  // If this first write fails, no timer is started and focus changes are left to write the
  // presence.
  WritePresence(1, true);
}

Coroutine PlayFabFacebookAuth::GetFirstName() {
  const SocialClient::GraphResult r = co_await SocialClient::API("/me");
  if (!r.error.empty()) co_return;
  // With exceptions turned off, broken JSON gives a discarded value; that is no object, so it ends
  // in the same error branch as a missing name.
  const nlohmann::json me = nlohmann::json::parse(r.rawResult, nullptr, false);
  const auto name = me.is_object() ? me.find(api::kName) : me.end();
  if (name == me.end() || !name->is_string()) {
    Debug::LogError("PlayFabFacebookAuth: the social network's \"/me\" answer has no \"name\": " +
                    r.rawResult.substr(0, 200));
    co_return;
  }
  const std::string text = name->get<std::string>();
  // The backend's display name is set only at the first sign-in on this device.
  if (SavedProgress::PlayerName().empty()) {
    SavedProgress::SetPlayerName(text, Random::effects().Range(1, 1000));
    BackendClient::UpdateUserTitleDisplayName(text);
  }
  // A name already saved on the device stays as it is, but the match gets the fetched name either
  // way.
  if (GameplayManager* match = GameplayManager::instance.get()) match->SetMyName(text);
}

void PlayFabFacebookAuth::SignInEnded(bool signedIn) {
  if (OnlineServices* online = OnlineServices::Find())
    online->signIn = signedIn ? OnlineServices::SignIn::SignedIn : OnlineServices::SignIn::Failed;
}

// --- presence -------------------------------------------------------------------------------

void PlayFabFacebookAuth::keepUpdatingUserOnlineStat() {
  if (BackendClient::IsSignedIn()) WritePresence(1, false);
}

void PlayFabFacebookAuth::OnApplicationFocus(bool focus) {
  // The kept-copy test stops a duplicate that also hears of the focus change from sending a second
  // write.
  if (IsKeptCopy(_instance, *this) && BackendClient::IsSignedIn())
    WritePresence(focus ? 1 : 0, false);
}

void PlayFabFacebookAuth::WritePresence(int status, bool first) {
  const GameManager* state = GameManager::_instance.get();
  // Without a GameManager, or before its first good time reading, "UpdateTime" is written as 0.
  const int now = state ? state->currentTimeInt : 0;
  // The request is made here; the coroutine is handed the pending operation and only waits for its
  // reply.
  StartCoroutine(AwaitPresence(
      BackendClient::UpdatePlayerStatistics(
          {{std::string(api::kOnlineStatus), status}, {std::string(api::kUpdateTime), now}}),
      first));
}

Coroutine PlayFabFacebookAuth::AwaitPresence(std::shared_ptr<Async<ServiceReply>> op, bool first) {
  const ServiceReply r = co_await op;
  if (!r.ok()) {
    Debug::LogError(r.error);
    co_return;
  }
  Debug::Log("User statistics updated");
  // The timer counts from the reply, so the next write comes 30 s after it. Timer writes pass
  // `first` as false, which keeps each success from starting another timer.
  if (first)
    InvokeRepeating(&PlayFabFacebookAuth::keepUpdatingUserOnlineStat, kPresenceSeconds,
                    kPresenceSeconds);
}

}  // namespace ra::game
