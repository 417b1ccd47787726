#pragma once
// GameplayManager: the match manager. One component in the main scene that survives scene
// reloads and is reached through GameplayManager::instance. This file holds the part of it
// the level table and the saved diamond balance need: the balance's single writer
// (AddDiamonds), the level labels, and the two match events the level table follows.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class GameplayManager : public Behaviour {
 public:
  static inline Ref<GameplayManager> instance;

  // Raised when a game starts and when the match moves on to its next stage.
  static inline Event<> OnGameStarted;
  static inline Event<> OnStageStarted;

  // Sum of every amount passed to AddDiamonds since the last game start.
  int totalDiamondsCaughtThisRound = 0;

  void Awake() override;
  void OnDestroy() override;

  // Every change of the saved "Diamonds" balance goes through here: positive adds, negative
  // spends (callers check the balance before they spend). Reports the change to analytics.
  void AddDiamonds(int amount);
  // Shows "LEVEL <level>" in every level label of the match screens.
  void SetMyLevel(int level);
};

}  // namespace ra::game
