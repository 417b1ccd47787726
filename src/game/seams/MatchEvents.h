#pragma once
// The match's static events. GameplayManager derives from MatchEvents, so the game names them
// GameplayManager::OnGameStarted and so on; the subsystems below the match (robots, levels)
// name them MatchEvents::… and so need no header of the match. Raisers and handlers are listed
// with GameplayManager.

#include "platform/engine/Event.h"

namespace ra::game {

struct MatchEvents {
  // Raised by StartGame (and the multiplayer starts) once the robots exist.
  static inline Event<> OnGameStarted;
  // Raised by GameOver, and by the multiplayer results.
  static inline Event<> OnGameEnded;
  // Raised first thing when a game is left.
  static inline Event<> onGameLeave;
  // Raised by checkForStageClear while isGameStarted is still true; the stage camera answers
  // with StartNextStage once it has reached the next arena.
  static inline Event<> OnStageCleared;
  // Raised first thing by StartNextStage; the level table advances its stage counter on it.
  static inline Event<> OnStageStarted;
  static inline Event<> OnMultiplayerRestarted;
  static inline Event<> OnMultiplayerWin;
  static inline Event<> OnMultiplayerLose;
  static inline Event<> onUserLeftRoom;
  // Raised by the room connection when the opponent has left the room: no rematch with them.
  static inline Event<> OnOpponentLeft;
};

}  // namespace ra::game
