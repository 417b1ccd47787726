#pragma once
// MatchPhase: where the match in progress stands, one value for the whole game. The match's
// results (MatchResults, the one writer) move it by named transitions; everything else reads
// it, through MatchSeam below the match. The game's older flags are views of it:
//
//   isGameStarted                       Fighting, CopyDown, LevelCleared, LevelFailed, RoundLost
//   isStageCleared                      StageCleared
//   isLevelCleared (the match's),
//   GameManager::isLevelCleared         LevelCleared
//   LevelManager::isLevelFailed         LevelFailed
//   isMPGameWon, isMPGameLost           RoundWon, RoundLost
//   pendingMPWin                        CopyDown
//
// isGameStarted stays on after a cleared or lost level and a lost round: there the robots are
// held by the result (the level's hold, the cleared stage's stop), not by the phase.

namespace ra::game {

enum class MatchPhase {
  Idle,          // no game: before the first, after a leave, in a reloaded scene
  Fighting,      // robots drive and fight
  CopyDown,      // multiplayer: the opponent's copy is out of health, its owner's word awaited
  StageCleared,  // a stage before the last is empty; the camera carries the view on
  LevelCleared,  // the last stage is empty
  LevelFailed,   // the player's robot went in single player
  RoundWon,      // multiplayer: the opponent's robot went first
  RoundLost,     // multiplayer: this player's robot went first
};

constexpr bool GameStartedIn(MatchPhase p) {
  return p == MatchPhase::Fighting || p == MatchPhase::CopyDown || p == MatchPhase::LevelCleared ||
         p == MatchPhase::LevelFailed || p == MatchPhase::RoundLost;
}

constexpr bool RoundDecidedIn(MatchPhase p) {
  return p == MatchPhase::RoundWon || p == MatchPhase::RoundLost;
}

}  // namespace ra::game
