#pragma once
// LeaderboardsScript: the game services' sign-in, the upload of the reached level (the saved
// "CurrentLevel", read when a level is cleared and so the number of the cleared level) to the
// build's one leaderboard (config "gameServices.leaderboardId"), and the leaderboard screen: the
// top 100 and the player's own rank, drawn in the game. Its sign-in follows the backend login,
// or a failed one (PlayFabFacebookAuth on the same object starts it then); a failed sign-in is
// tried again at the next cleared level or press of the button.
//
// One component kept across scene loads, reached through `instance`; a copy from a reloaded
// scene removes itself.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/BackendClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ra::game {

class LeaderboardsScript : public Behaviour {
 public:
  static constexpr int kShownEntries = 100;

  static inline Ref<LeaderboardsScript> instance;

  // --- scene settings ------------------------------------------------------------------------
  Ref<Button> LeaderboardsButton;
  Ref<GameObject> leaderboardScreen;  // shown by ShowLeaderbOrads
  Ref<Text> leaderboardEntries;       // one line per entry: "rank. name  score"
  Ref<Text> playerRank;               // the player's own line

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void startPlayGamesAuthentication();
  void UploadScoreToLeaderboards();
  void ShowLeaderbOrads();
  void HideLeaderboards();

  static std::string LeaderboardId();

 private:
  void OnLogin(const BackendClient::LoginResult&) { startPlayGamesAuthentication(); }
  void OnLevelCleared() { UploadScoreToLeaderboards(); }
  Coroutine Authenticate();
  Coroutine Upload();
  Coroutine Show();
  Coroutine DrawScreen();
};

}  // namespace ra::game
