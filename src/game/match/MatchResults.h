#pragma once
// MatchResults: how a game ends, and the one owner of the match's phase (MatchPhase). A
// destroyed robot of the current round is reported here: in single player the last computer
// robot of a stage clears it (the last stage clears the level) and the player's robot loses
// the level; in a multiplayer match the player's own robot loses the round and the other
// player's copy wins it. Progression events go to analytics with the level as the name and
// the player's robot's health as the score.
//
// The phase moves only here: by the starts below (BeginRound, BeginStage, ClearResult,
// EndGame, the retry) and by the results (CheckStage, LevelLost, RoundLost, RoundWon,
// CopyOutOfHealth). The match manager's flags and LevelManager::isLevelFailed read it.

#include "game/seams/MatchPhase.h"
#include "platform/engine/Coroutine.h"
#include "platform/services/Analytics.h"

namespace ra {
class GameObject;
}

namespace ra::game {

class GameplayManager;

class MatchResults {
 public:
  explicit MatchResults(GameplayManager& match) : match_(match) {}
  MatchResults(const MatchResults&) = delete;
  MatchResults& operator=(const MatchResults&) = delete;

  MatchPhase phase() const { return phase_; }

  // --- starts --------------------------------------------------------------------------------
  // A game, a multiplayer round or a rematch starts its robots: Fighting, no result, no copy
  // waiting for its owner's word.
  void BeginRound();
  // The next stage starts: Fighting, unless the level is lost (a lost level stays lost).
  void BeginStage();
  // A multiplayer start before its robots are built: the last round's result and any wait for
  // a word go, while whether robots may fight stays as it was (the robots come with the
  // messages).
  void ClearResult();
  // The game is left, or its scene is gone: Idle.
  void EndGame();
  // LevelManager's retry: a lost level is lost no more (its rebuild starts the next attempt).
  void LevelRetried();

  // --- results -------------------------------------------------------------------------------
  // A robot of this game was destroyed; one that is not of the current round decides nothing.
  void RobotDestroyed(const GameObject& robot, bool playersOwn);
  // The opponent's copy is out of health here: it goes when its owner's word comes, or after
  // GameplayManager::kOwnersWordSeconds without one.
  void CopyOutOfHealth();
  // checkForStageClear: the stage (or the level) is done once no computer robot stands.
  void CheckStage();
  // GameOver: the player's robot is gone in single player.
  void LevelLost();
  // LoseMultiPlayer / WinMultiplayer: the first result of a round holds until a rematch or
  // a new match clears it.
  void RoundLost();
  void RoundWon();
  void ReportProgression(Analytics::ProgressionStatus status);

 private:
  // True, logged, when the round already has its result and `result` comes too late.
  bool RoundOver(const char* result) const;
  // The robot is the player's, the opponent's copy or one of the current wave.
  bool OfThisRound(const GameObject& robot) const;
  // The wait for the copy's owner's word: after kOwnersWordSeconds the word is taken as said.
  Coroutine TakeOwnersWordAsSaid();
  void DropOwnersWordWait();

  GameplayManager& match_;
  MatchPhase phase_ = MatchPhase::Idle;
  RoutineId ownersWord_;  // the running TakeOwnersWordAsSaid, while the phase is CopyDown
};

}  // namespace ra::game
