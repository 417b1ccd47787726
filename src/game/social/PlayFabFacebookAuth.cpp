#include "game/social/PlayFabFacebookAuth.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "game/match/GameplayManager.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/OnlineServices.h"
#include "game/seams/RoomSeam.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/LeaderboardsScript.h"
#include "game/social/ProfilePicture.h"
#include "game/state/GameManager.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/DeviceSecret.h"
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
    if (auto* leaderboards = GetComponent<LeaderboardsScript>())
      leaderboards->startPlayGamesAuthentication();
    co_return;
  }
  SetMessage("PlayFab Facebook Auth Complete. Player id " + login.playerId);
  // A damaged device secret was replaced: the friends and rank of the old account are not this
  // one's, and the player must hear it rather than find out.
  if (const std::string notice = DeviceSecret::TakeNewIdentityNotice(); !notice.empty())
    RoomSeam::Notice(notice);
  // A failed picture keeps what the places showed.
  StartCoroutine(FetchProfilePicture("me/picture?type=med", [](std::shared_ptr<Texture2D> t) {
    if (GameplayManager* match = GameplayManager::instance.get(); match && t)
      match->SetMyProfilePic(std::move(t));
  }));
  StartCoroutine(GetFirstName());
  SocialIds::playFabId = login.playerId;
  SignInEnded(true);
  onLoginToPlayFab.Raise(login);
  WritePresence(1, true);
}

Coroutine PlayFabFacebookAuth::GetFirstName() {
  const SocialClient::GraphResult r = co_await SocialClient::API("/me");
  if (!r.error.empty()) co_return;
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
    SavedProgress::SetPlayerName(text, Random::online().Range(1, 1000));
    BackendClient::UpdateUserTitleDisplayName(text);
  }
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

void PlayFabFacebookAuth::OnApplicationQuit() {
  if (!IsKeptCopy(_instance, *this) || !BackendClient::IsSignedIn()) return;
  // No frame follows to take the answer, so it is waited for here, briefly.
  const auto op = PresenceRequest(0);
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitWaitSeconds);
  while (!op->isDone() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (op->isDone() && op->result().ok())
    Debug::Log("User statistics updated: offline at the exit");
  else
    Debug::LogWarning(
        "PlayFabFacebookAuth: the services did not take the offline status at the exit; friends "
        "see this player online until the status goes stale");
}

void PlayFabFacebookAuth::WritePresence(int status, bool first) {
  StartCoroutine(PresenceWrite(status, first));
}

std::shared_ptr<Async<ServiceReply>> PlayFabFacebookAuth::PresenceRequest(int status) {
  const GameManager* state = GameManager::_instance.get();
  const int now = state ? state->currentTimeInt : 0;
  return BackendClient::UpdatePlayerStatistics(
      {{std::string(api::kOnlineStatus), status}, {std::string(api::kUpdateTime), now}});
}

Coroutine PlayFabFacebookAuth::PresenceWrite(int status, bool first) {
  // At the sign-in the clock is still unread: its first reading comes with the time check,
  // up to 25 s later, and a write of 0 reads as stale to every friend, who then sets this
  // player offline.
  if (GameManager* state = GameManager::_instance.get(); state && state->currentTimeInt == 0)
    co_await state->GetTime();
  const GameManager* state = GameManager::_instance.get();
  if (!state || state->currentTimeInt == 0) {
    Debug::LogWarning(
        "PlayFabFacebookAuth: no time from the time service, so no presence is written now "
        "(friends would take this player for long gone); the next write tries again");
  } else {
    const ServiceReply r = co_await PresenceRequest(status);
    if (!r.ok()) {
      Debug::LogError(r.error);
      co_return;
    }
    Debug::Log("User statistics updated");
  }
  if (first)
    InvokeRepeating(&PlayFabFacebookAuth::keepUpdatingUserOnlineStat, kPresenceSeconds,
                    kPresenceSeconds);
}

}  // namespace ra::game
