#pragma once
// The level table's static events. LevelManager derives from LevelEvents, so the game names
// them LevelManager::OnLevelCleared and so on; the robots, below the levels, name them
// LevelEvents::… and so need no header of the levels.

#include "platform/engine/Event.h"

namespace ra::game {

struct LevelEvents {
  // Raised by ClearLevel, LevelFaield, LoadNextLevel and ReloadThisLevel.
  static inline Event<> OnLevelCleared;
  static inline Event<> OnLevelFailed;
  static inline Event<> OnLevelLoaded;
  static inline Event<> OnLevelReloaded;
};

}  // namespace ra::game
