#pragma once
// LevelManager: the single-player campaign. It owns the fixed table of 100 levels, the level
// and stage being played, and the four level events. One component in the main scene that
// survives scene reloads, reached through LevelManager::instance.
//
// Levels past 100 keep counting (the saved "CurrentLevel" is never capped) and play like level
// 100: every row lookup reads row min(level, 100).

#include <map>

#include "game/seams/LevelEvents.h"
#include "game/seams/MatchSeam.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class LevelManager : public Behaviour, public LevelEvents {
 public:
  // One row of the level table. The match manager draws a stage's robot count from
  // numberOfEnemies .. numberOfEnemies + deviationToNumberOfEnemies (capped at 5) and the
  // robots' part numbers from ranges built on the *Used values and deviation.
  struct LevelInfo {
    int level = 0;  // 1..100, the row's key
    int NoOfStages = 0;
    int bodiesUsed = 0;
    int weaponsUsed = 0;
    int wheelsUsed = 0;
    int deviation = 0;
    int numberOfEnemies = 0;
    int deviationToNumberOfEnemies = 0;

    LevelInfo() = default;
    LevelInfo(int level, int NoOfStages, int bodiesUsed, int weaponsUsed, int wheelsUsed,
              int deviation, int numberOfEnemies, int deviationToNumberOfEnemies);
    bool operator==(const LevelInfo&) const = default;
  };

  static inline Ref<LevelManager> instance;

  // The level events OnLevelCleared, OnLevelFailed, OnLevelLoaded and OnLevelReloaded come
  // from LevelEvents: raised by ClearLevel, LevelFaield, LoadNextLevel and ReloadThisLevel.

  std::map<int, LevelInfo> allLevelsD;
  int myCurrentLevel = 0;  // 1-based
  int myCurrentStage = 0;  // 1-based
  bool isLevelCleared = false;
  // From a failure until a retry or the next game start; robots are held still while it is set.
  // A view of the match's phase, which the match moves after LevelFaield's handlers ran.
  bool isLevelFailed() const { return MatchSeam::IsLevelFailed(); }
  // A level number set in the scene; GoToLevel saves it as the level to play next start.
  int LevelJump = 0;

  // The 100 rows, keyed by level.
  static std::map<int, LevelInfo> LevelTable();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetLevels();
  LevelInfo getCurrentLevelInfo();
  int getStagesForLevel(int level);
  void StartNextStage();  // handler of GameplayManager::OnStageStarted
  void StartNextLevel();  // handler of GameplayManager::OnGameStarted; no effect
  void ClearLevel();
  void LevelFaield();
  void LoadNextLevel();
  void ReloadThisLevel();
  void GoToLevel();

 private:
  // The row that plays `level`: row 100 past the end, row 1 (with a warning) below 1.
  const LevelInfo& RowFor(int level) const;
};

}  // namespace ra::game
