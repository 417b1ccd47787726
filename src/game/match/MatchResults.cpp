#include "game/match/MatchResults.h"

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/MatchWaves.h"
#include "game/robot/RobotController.h"
#include "game/shell/behaviours/UiManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"

namespace ra::game {

void MatchResults::RobotDestroyed(bool playersOwn) {
  if (match_.myGameType != GameplayManager::GameType::SINGLEPLAYER) {
    // Each game judges its own robot's end and tells the other (RobotController): so the own
    // robot's end here is a loss at once, and the copy's, which comes with its owner's word,
    // a win at once. The first of the two holds. A game that wins has heard the other lose;
    // its robot stands from then on and it says no more, so the other game cannot win too.
    // Two robots that go before either word arrives (a mutual kill) leave nobody standing:
    // both games show the loss.
    if (playersOwn)
      match_.LoseMultiPlayer();
    else
      match_.WinMultiplayer();
  } else if (playersOwn) {
    match_.GameOver();
  } else {
    match_.checkForStageClear();
  }
}

void MatchResults::CheckStage() {
  Debug::Log("Stage Clearewd ");
  const bool empty = MatchWaves(match_).WaveDefeated();
  LevelManager* levels = LevelManager::instance.get();
  const int stage = levels ? levels->myCurrentStage : 1;
  Debug::Log(Str("Stage", stage, " info ", match_.currentLevelInfo.NoOfStages));
  // A lost level stays lost: the last computer robot going after the player's robot (a mutual
  // kill in one contact, a fall into a kill zone) clears neither the stage nor the level.
  if (!empty || (levels && levels->isLevelFailed)) return;
  if (stage == match_.currentLevelInfo.NoOfStages) {
    ReportProgression(Analytics::ProgressionStatus::Complete);
    match_.isLevelCleared = true;
    Debug::Log("Level Cleared");
    if (levels) levels->ClearLevel();
    return;
  }
  if (GameplayManager::OnStageCleared.hasHandlers()) GameplayManager::OnStageCleared.Raise();
  match_.isGameStarted = false;
  match_.isStageCleared = true;
}

void MatchResults::LevelLost() {
  // A cleared level stays cleared: the player's robot going in the same contact as the last
  // computer robot, or after it, fails nothing.
  if (match_.isLevelCleared) return;
  if (match_.joyStickCanvas) match_.joyStickCanvas->SetActive(false);
  // isGameStarted stays set: LevelManager::isLevelFailed holds every robot still.
  ReportProgression(Analytics::ProgressionStatus::Fail);
  if (LevelManager* levels = LevelManager::instance.get()) levels->LevelFaield();
  if (GameplayManager::OnGameEnded.hasHandlers()) GameplayManager::OnGameEnded.Raise();
}

void MatchResults::CopyOutOfHealth() {
  if (match_.pendingMPWin || match_.RoundDecided()) return;
  match_.pendingMPWin = match_.StartCoroutine(match_.TakeOwnersWordAsSaid());
}

void MatchResults::NewRound() {
  match_.isMPGameLost = match_.isMPGameWon = false;
  DropPendingWin();
}

void MatchResults::DropPendingWin() {
  match_.StopCoroutine(match_.pendingMPWin);
  match_.pendingMPWin = {};
}

bool MatchResults::RoundOver(const char* result) const {
  if (!match_.isMPGameLost && !match_.isMPGameWon) return false;
  Debug::Log(Str("GameplayManager: this round is ", match_.isMPGameWon ? "won" : "lost",
                 " already; the ", result, " after it is ignored"));
  return true;
}

void MatchResults::RoundLost() {
  if (RoundOver("loss")) return;
  match_.isMPGameLost = true;
  if (UiManager* ui = UiManager::_instance.get())
    ui->SetTotalDiamondsCaught(match_.totalDiamondsCaughtThisRound);
  if (GameplayManager::OnMultiplayerLose.hasHandlers()) GameplayManager::OnMultiplayerLose.Raise();
  if (GameplayManager::OnGameEnded.hasHandlers()) GameplayManager::OnGameEnded.Raise();
}

void MatchResults::RoundWon() {
  if (RoundOver("win")) return;
  match_.isMPGameWon = true;
  if (UiManager* ui = UiManager::_instance.get())
    ui->SetTotalDiamondsCaught(match_.totalDiamondsCaughtThisRound);
  match_.isGameStarted = false;
  // The round is over here, so nothing drives the robot any more, but its wheels keep the last
  // torque: left alone it drove on behind the result, off the arena into a kill zone, and the
  // winner lost too (a loss the other game never saw). It stands, as robots do on a cleared
  // stage, until the rematch lets it go.
  if (RobotController* own = MatchWaves::ControllerOf(match_.GeneratedRobot)) own->StageClear();
  if (GameplayManager::OnMultiplayerWin.hasHandlers()) GameplayManager::OnMultiplayerWin.Raise();
  if (GameplayManager::OnGameEnded.hasHandlers()) GameplayManager::OnGameEnded.Raise();
}

void MatchResults::ReportProgression(Analytics::ProgressionStatus status) {
  LevelManager* levels = LevelManager::instance.get();
  const RobotController* player =
      match_.GeneratedRobot ? match_.GeneratedRobot->GetComponent<RobotController>() : nullptr;
  const float health = player ? player->Health() : 0;
  Analytics::NewProgressionEvent(status, Str(levels ? levels->myCurrentLevel : 1),
                                 static_cast<int>(health));
}

}  // namespace ra::game
