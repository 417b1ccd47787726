#include "game/match/MatchResults.h"

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/MatchWaves.h"
#include "game/robot/Damage.h"
#include "game/robot/RobotController.h"
#include "game/behaviours/UiManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"

namespace ra::game {

// --- starts ----------------------------------------------------------------------------------

void MatchResults::BeginRound() {
  DropOwnersWordWait();
  phase_ = MatchPhase::Fighting;
}

void MatchResults::BeginStage() {
  if (phase_ != MatchPhase::LevelFailed) phase_ = MatchPhase::Fighting;
}

void MatchResults::ClearResult() {
  DropOwnersWordWait();
  switch (phase_) {
    case MatchPhase::RoundWon:  // a win had stopped the round
      phase_ = MatchPhase::Idle;
      break;
    case MatchPhase::RoundLost:  // a loss or a lost level had left it running
    case MatchPhase::LevelFailed:
    case MatchPhase::CopyDown:
      phase_ = MatchPhase::Fighting;
      break;
    default:
      break;
  }
}

void MatchResults::EndGame() {
  DropOwnersWordWait();
  phase_ = MatchPhase::Idle;
}

void MatchResults::LevelRetried() {
  if (phase_ == MatchPhase::LevelFailed) phase_ = MatchPhase::Idle;
}

// --- results ---------------------------------------------------------------------------------

bool MatchResults::OfThisRound(const GameObject& robot) const {
  return match_.waves.Holds(robot) || &robot == match_.multiplayer.copy().get();
}

void MatchResults::RobotDestroyed(const GameObject& robot, bool playersOwn) {
  // A robot the match has let go (the last level's player's robot, a wave before this one)
  // stays in the world until the end of the frame, and a physics step in between can still
  // end it: standing in the new level's kill zone, it failed the attempt that had just begun.
  if (!OfThisRound(robot)) {
    Debug::Log(Str("GameplayManager: robot '", robot.name,
                   "' is not of this round; its end decides nothing"));
    return;
  }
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
  const bool empty = match_.waves.WaveDefeated();
  LevelManager* levels = LevelManager::instance.get();
  const int stage = levels ? levels->myCurrentStage : 1;
  Debug::Log(Str("Stage", stage, " info ", match_.currentLevelInfo.NoOfStages));
  // A lost level stays lost: the last computer robot going after the player's robot (a mutual
  // kill in one contact, a fall into a kill zone) clears neither the stage nor the level.
  if (!empty || phase_ == MatchPhase::LevelFailed) return;
  if (stage == match_.currentLevelInfo.NoOfStages) {
    ReportProgression(Analytics::ProgressionStatus::Complete);
    phase_ = MatchPhase::LevelCleared;
    Debug::Log("Level Cleared");
    if (levels) levels->ClearLevel();
    return;
  }
  // The handlers still see the stage running.
  if (GameplayManager::OnStageCleared.hasHandlers()) GameplayManager::OnStageCleared.Raise();
  phase_ = MatchPhase::StageCleared;
}

void MatchResults::LevelLost() {
  // A cleared level stays cleared: the player's robot going in the same contact as the last
  // computer robot, or after it, fails nothing.
  if (phase_ == MatchPhase::LevelCleared) return;
  if (match_.joyStickCanvas) match_.joyStickCanvas->SetActive(false);
  // isGameStarted stays set: the failed level holds every robot still.
  ReportProgression(Analytics::ProgressionStatus::Fail);
  if (LevelManager* levels = LevelManager::instance.get()) levels->LevelFaield();
  // After the level's handlers: they still see the level as not failed.
  phase_ = MatchPhase::LevelFailed;
  if (GameplayManager::OnGameEnded.hasHandlers()) GameplayManager::OnGameEnded.Raise();
}

void MatchResults::CopyOutOfHealth() {
  if (phase_ != MatchPhase::Fighting) return;  // waiting already, or the round has its result
  phase_ = MatchPhase::CopyDown;
  ownersWord_ = match_.StartCoroutine(TakeOwnersWordAsSaid());
}

Coroutine MatchResults::TakeOwnersWordAsSaid() {
  co_await WaitForSecondsRealtime{GameplayManager::kOwnersWordSeconds};
  ownersWord_ = {};
  if (RobotController* copy = MatchWaves::ControllerOf(match_.multiplayer.copy()))
    if (copy->Health() <= 0) copy->RemoveHealthOnNetwork(kGoneWord);  // wins the round
  if (phase_ == MatchPhase::CopyDown) phase_ = MatchPhase::Fighting;
}

void MatchResults::DropOwnersWordWait() {
  match_.StopCoroutine(ownersWord_);
  ownersWord_ = {};
}

bool MatchResults::RoundOver(const char* result) const {
  if (!RoundDecidedIn(phase_)) return false;
  Debug::Log(Str("GameplayManager: this round is ", phase_ == MatchPhase::RoundWon ? "won" : "lost",
                 " already; the ", result, " after it is ignored"));
  return true;
}

void MatchResults::RoundLost() {
  if (RoundOver("loss")) return;
  phase_ = MatchPhase::RoundLost;
  if (UiManager* ui = UiManager::_instance.get())
    ui->SetTotalDiamondsCaught(match_.totalDiamondsCaughtThisRound);
  if (GameplayManager::OnMultiplayerLose.hasHandlers()) GameplayManager::OnMultiplayerLose.Raise();
  if (GameplayManager::OnGameEnded.hasHandlers()) GameplayManager::OnGameEnded.Raise();
}

void MatchResults::RoundWon() {
  if (RoundOver("win")) return;
  phase_ = MatchPhase::RoundWon;  // the round stops
  if (UiManager* ui = UiManager::_instance.get())
    ui->SetTotalDiamondsCaught(match_.totalDiamondsCaughtThisRound);
  // The round is over here, so nothing drives the robot any more, but its wheels keep the last
  // torque: left alone it drove on behind the result, off the arena into a kill zone, and the
  // winner lost too (a loss the other game never saw). It stands, as robots do on a cleared
  // stage, until the rematch lets it go.
  if (RobotController* own = MatchWaves::ControllerOf(match_.waves.player())) own->StageClear();
  if (GameplayManager::OnMultiplayerWin.hasHandlers()) GameplayManager::OnMultiplayerWin.Raise();
  if (GameplayManager::OnGameEnded.hasHandlers()) GameplayManager::OnGameEnded.Raise();
}

void MatchResults::ReportProgression(Analytics::ProgressionStatus status) {
  LevelManager* levels = LevelManager::instance.get();
  const RobotController* player = MatchWaves::ControllerOf(match_.waves.player());
  const float health = player ? player->Health() : 0;
  Analytics::NewProgressionEvent(status, Str(levels ? levels->myCurrentLevel : 1),
                                 static_cast<int>(health));
}

}  // namespace ra::game
