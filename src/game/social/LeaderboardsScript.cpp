/*
 * Each public action starts a coroutine, and only while the component is active and online
 * services are on. Authenticate signs in and enables the button; Upload and Show sign in by
 * themselves when needed, so neither depends on Authenticate having succeeded. Show hands over to
 * DrawScreen once signed in. The leaderboard's id comes from LeaderboardId for reports and queries
 * alike, so all of them address the same board.
 */
#include "game/social/LeaderboardsScript.h"

#include "game/levels/LevelManager.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/OnlineServices.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "game/state/SavedProgress.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/services/Config.h"
#include "platform/services/GameServicesClient.h"

namespace ra::game {

std::string LeaderboardsScript::LeaderboardId() {
  // Without a configured id the board is "level_reached".
  return Config::GetString("gameServices.leaderboardId", "level_reached");
}

// Works as a pair with the release in OnDestroy; both act on the shared instance reference.
void LeaderboardsScript::Awake() { KeepFirstCopy(instance, *this); }

void LeaderboardsScript::OnDestroy() { ReleaseKeptCopy(instance, *this); }

void LeaderboardsScript::OnEnable() {
  LevelManager::OnLevelCleared.Add(this, &LeaderboardsScript::OnLevelCleared);
  PlayFabFacebookAuth::onLoginToPlayFab.Add(this, &LeaderboardsScript::OnLogin);
}

void LeaderboardsScript::OnDisable() {
  LevelManager::OnLevelCleared.Remove(this, &LeaderboardsScript::OnLevelCleared);
  PlayFabFacebookAuth::onLoginToPlayFab.Remove(this, &LeaderboardsScript::OnLogin);
}

void LeaderboardsScript::Start() {
  // Off until a sign-in succeeds in Authenticate or Upload.
  if (LeaderboardsButton) LeaderboardsButton->interactable = false;
}

void LeaderboardsScript::startPlayGamesAuthentication() {
  if (isActiveAndEnabled() && OnlineServices::Active()) StartCoroutine(Authenticate());
}

Coroutine LeaderboardsScript::Authenticate() {
  const GameServicesClient::AuthResult r = co_await GameServicesClient::Authenticate();
  // Failure leaves the button as it was.
  if (!r.error.empty()) {
    Debug::LogWarning("LeaderboardsScript: the game services' sign-in failed: " + r.error);
    co_return;
  }
  if (LeaderboardsButton) LeaderboardsButton->interactable = true;
}

void LeaderboardsScript::UploadScoreToLeaderboards() {
  if (isActiveAndEnabled() && OnlineServices::Active()) StartCoroutine(Upload());
}

Coroutine LeaderboardsScript::Upload() {
  // Already signed in, the report goes out directly and its result is logged. Otherwise the
  // sign-in comes first and the report follows it, so a level cleared while signed out is still
  // sent if that sign-in succeeds.
  if (GameServicesClient::IsAuthenticated()) {
    const GameServicesClient::ScoreResult r =
        co_await GameServicesClient::ReportScore(LeaderboardId(), SavedProgress::CurrentLevel());
    if (r.error.empty())
      Debug::Log(Str("Uploading to leaderboards ", SavedProgress::CurrentLevel()));
    else
      Debug::LogWarning("LeaderboardsScript: the score report failed: " + r.error);
    co_return;
  }
  const GameServicesClient::AuthResult auth = co_await GameServicesClient::Authenticate();
  if (!auth.error.empty()) {
    Debug::Log("Logging in Failed ");
    co_return;
  }
  // This sign-in may be the first to succeed, for example after the one at login failed, so the
  // button is enabled here too.
  if (LeaderboardsButton) LeaderboardsButton->interactable = true;
  Debug::Log("Successful Login");
  Debug::Log("Uploading to leaderboards ");
  // This report's outcome is not looked at.
  GameServicesClient::ReportScore(LeaderboardId(), SavedProgress::CurrentLevel());
}

void LeaderboardsScript::ShowLeaderbOrads() {
  if (isActiveAndEnabled() && OnlineServices::Active()) StartCoroutine(Show());
}

Coroutine LeaderboardsScript::Show() {
  if (!GameServicesClient::IsAuthenticated()) {
    const GameServicesClient::AuthResult auth = co_await GameServicesClient::Authenticate();
    // Returns before DrawScreen, so a failed sign-in opens no screen.
    if (!auth.error.empty()) {
      Debug::Log("Logging in Failed ");
      co_return;
    }
    Debug::Log("Successful Login");
  }
  co_await DrawScreen();
}

Coroutine LeaderboardsScript::DrawScreen() {
  // Opened before the scores are asked for, so until the answers come it shows whatever text the
  // fields already held.
  if (leaderboardScreen) leaderboardScreen->SetActive(true);
  const GameServicesClient::PageResult top =
      co_await GameServicesClient::LoadTopScores(LeaderboardId(), kShownEntries);
  // One line per entry, with the player id standing in for an empty name: rank 3, no name, id
  // "abc" and score 12 give "3. abc  LEVEL 12". An error replaces the lines with a message.
  if (leaderboardEntries) {
    std::string lines;
    for (const GameServicesClient::Entry& e : top.entries)
      lines += Str(e.rank, ". ", e.name.empty() ? e.playerId : e.name, "  LEVEL ", e.score, "\n");
    leaderboardEntries->text = top.error.empty() ? lines : "The leaderboard could not be loaded";
  }
  if (!top.error.empty()) Debug::LogWarning("LeaderboardsScript: " + top.error);
  // Asked for even when the top scores failed, since the two answers are independent. An error
  // here reads as "NO RANK YET".
  const GameServicesClient::ScoreResult mine =
      co_await GameServicesClient::LoadPlayerRank(LeaderboardId());
  if (playerRank)
    playerRank->text = mine.error.empty() ? Str("YOUR RANK ", mine.rank, "  LEVEL ", mine.score)
                                          : std::string("NO RANK YET");
}

void LeaderboardsScript::HideLeaderboards() {
  if (leaderboardScreen) leaderboardScreen->SetActive(false);
}

}  // namespace ra::game
