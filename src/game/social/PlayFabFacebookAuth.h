#pragma once
// PlayFabFacebookAuth: signs the player in when the game starts, first to the social network
// (the device's account), then to the game backend with the social access token (the account
// is made on first use). It then fetches the player's picture and name, hands the backend id
// to the push component, raises onLoginToPlayFab and keeps the player's presence in the
// statistics "OnlineStatus" and "UpdateTime": at once, every 30 s once the first write worked,
// on every focus change (0 when the window loses focus) and 0 at a clean exit. Every write
// carries the time service's time, read first when the game has none yet.
//
// One component kept across scene loads, reached through _instance; a copy from a reloaded
// scene removes itself. It sits on the object of LeaderboardsScript, whose sign-in a failed
// backend login starts. Each step that fails stops the chain with a status message; nothing is
// retried. Secrets (the access token, the session ticket) never reach a message.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/services/BackendClient.h"
#include "platform/services/SocialClient.h"

namespace ra::game {

class PlayFabFacebookAuth : public Behaviour {
 public:
  static constexpr float kPresenceSeconds = 30;

  static inline Ref<PlayFabFacebookAuth> _instance;
  // Raised once per successful backend login with its result. Holds one handler that does
  // nothing, so a raise never finds it empty.
  static inline Event<const BackendClient::LoginResult&> onLoginToPlayFab =
      Event<const BackendClient::LoginResult&>::WithEmptyHandler();

  std::string _message;  // the last status message; also in the log

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  // A clean exit writes "OnlineStatus" 0, waiting for the answer at most kQuitWaitSeconds.
  void OnApplicationQuit() override;

  static constexpr double kQuitWaitSeconds = 2;

  void SetMessage(const std::string& message, bool error = false);
  // One presence write with "OnlineStatus" 1, when the backend session is there.
  void keepUpdatingUserOnlineStat();

 private:
  Coroutine SignIn();
  // Tells the run how the chain ended (the room connection waits for it, OnlineServices).
  void SignInEnded(bool signedIn);
  // Writes "OnlineStatus" `status` and "UpdateTime" now; `first` starts the repeating write
  // when it succeeds. A clock not read yet is read first: friends take an "UpdateTime" of 0
  // for a player gone long ago.
  void WritePresence(int status, bool first);
  Coroutine PresenceWrite(int status, bool first);
  // The presence statistics request for `status` at the game's clock.
  static std::shared_ptr<Async<ServiceReply>> PresenceRequest(int status);
  Coroutine GetFirstName();
};

}  // namespace ra::game
