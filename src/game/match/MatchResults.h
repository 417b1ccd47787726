#pragma once
// MatchResults: how a game ends. A destroyed robot is reported here: in single player the last
// computer robot of a stage clears it (the last stage clears the level) and the player's robot
// loses the level; in a multiplayer match the player's own robot loses the round and the other
// player's copy wins it. Progression events go to analytics with the level as the name and
// the player's robot's health as the score.

#include "platform/services/Analytics.h"

namespace ra::game {

class GameplayManager;

class MatchResults {
 public:
  explicit MatchResults(GameplayManager& match) : match_(match) {}

  void RobotDestroyed(bool playersOwn);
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
  // A match or rematch starts: no result, no copy waiting for its owner's word.
  void NewRound();
  // The copy waits no more (the player left).
  void DropPendingWin();
  void ReportProgression(Analytics::ProgressionStatus status);

 private:
  // True, logged, when the round already has its result and `result` comes too late.
  bool RoundOver(const char* result) const;

  GameplayManager& match_;
};

}  // namespace ra::game
