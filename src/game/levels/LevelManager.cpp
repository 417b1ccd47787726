#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cassert>

#include "game/seams/KeptCopy.h"
#include "game/seams/MatchEvents.h"
#include "game/seams/MatchSeam.h"
#include "game/state/GameManager.h"
#include "game/state/SavedProgress.h"
#include "game/state/Wallet.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"

namespace ra::game {

namespace {

constexpr int kLastLevel = 100;

// The campaign, band by band: levels first..last share every value but the level number.
struct Band {
  int first, last;
  int NoOfStages, bodiesUsed, weaponsUsed, wheelsUsed, deviation, numberOfEnemies,
      deviationToNumberOfEnemies;
};
constexpr Band kBands[] = {
    {1, 9, 1, 3, 3, 4, 1, 1, 1},        {10, 13, 2, 3, 3, 3, 1, 1, 1},
    {14, 14, 2, 3, 3, 3, 2, 2, 2},      {15, 19, 3, 3, 3, 3, 2, 2, 2},
    {20, 20, 4, 3, 3, 3, 2, 2, 2},      {21, 24, 4, 3, 3, 3, 3, 3, 3},
    {25, 27, 5, 3, 3, 3, 3, 3, 3},      {28, 31, 5, 3, 3, 3, 4, 4, 4},
    {32, 34, 5, 4, 3, 4, 4, 4, 4},      {35, 39, 5, 4, 3, 4, 5, 5, 5},
    {40, 41, 5, 5, 4, 5, 5, 5, 5},      {42, 47, 5, 5, 4, 5, 6, 6, 6},
    {48, 48, 5, 6, 4, 6, 6, 6, 6},      {49, 49, 5, 6, 4, 6, 7, 7, 7},
    {50, 55, 5, 6, 5, 6, 7, 7, 7},      {56, 59, 5, 7, 5, 7, 7, 7, 7},
    {60, 63, 5, 7, 6, 7, 7, 7, 7},      {64, 69, 5, 8, 6, 8, 7, 7, 7},
    {70, 71, 5, 8, 7, 8, 7, 7, 7},      {72, 79, 5, 9, 7, 9, 7, 7, 7},
    {80, 87, 5, 10, 8, 10, 7, 7, 7},    {88, 89, 5, 11, 8, 11, 7, 7, 7},
    {90, 95, 5, 11, 9, 11, 7, 7, 7},    {96, 99, 5, 12, 9, 12, 7, 7, 7},
    {100, 100, 5, 12, 10, 12, 7, 7, 7},
};

}  // namespace

LevelManager::LevelInfo::LevelInfo(int level, int NoOfStages, int bodiesUsed, int weaponsUsed,
                                   int wheelsUsed, int deviation, int numberOfEnemies,
                                   int deviationToNumberOfEnemies)
    : level(level),
      NoOfStages(NoOfStages),
      bodiesUsed(bodiesUsed),
      weaponsUsed(weaponsUsed),
      wheelsUsed(wheelsUsed),
      deviation(deviation),
      numberOfEnemies(numberOfEnemies),
      deviationToNumberOfEnemies(deviationToNumberOfEnemies) {}

std::map<int, LevelManager::LevelInfo> LevelManager::LevelTable() {
  std::map<int, LevelInfo> table;
  for (const Band& b : kBands)
    for (int level = b.first; level <= b.last; ++level)
      table.emplace(level, LevelInfo(level, b.NoOfStages, b.bodiesUsed, b.weaponsUsed, b.wheelsUsed,
                                     b.deviation, b.numberOfEnemies, b.deviationToNumberOfEnemies));
  return table;
}

void LevelManager::Awake() {
  KeepFirstCopy(instance, *this);
  myCurrentLevel = SavedProgress::CurrentLevel();
  myCurrentStage = 1;
  SetLevels();
  // The labels show the level being played: a copy from a reloaded scene read the saved
  // level, which a jump may have moved on, but the first copy's level is the one that plays.
  if (MatchSeam* match = MatchSeam::Current())
    match->SetMyLevel(instance->myCurrentLevel);
  else
    Debug::LogError(
        "LevelManager: no GameplayManager has woken yet, so the level labels keep their text; "
        "put the GameplayManager object before the LevelManager in the scene");
}

void LevelManager::Start() {
  // The first-run defaults are written by now (GameManager wakes first), so the key exists;
  // 1 stands in should it not.
  myCurrentLevel = SavedProgress::CurrentLevel();
}

void LevelManager::OnEnable() {
  MatchEvents::OnStageStarted.Add(this, &LevelManager::StartNextStage);
  MatchEvents::OnGameStarted.Add(this, &LevelManager::StartNextLevel);
}

void LevelManager::OnDisable() {
  MatchEvents::OnStageStarted.Remove(this, &LevelManager::StartNextStage);
  MatchEvents::OnGameStarted.Remove(this, &LevelManager::StartNextLevel);
}

void LevelManager::OnDestroy() { ReleaseKeptCopy(instance, *this); }

void LevelManager::SetLevels() { allLevelsD = LevelTable(); }

const LevelManager::LevelInfo& LevelManager::RowFor(int level) const {
  if (level < 1)
    Debug::LogWarning(Str("LevelManager: level ", level,
                          " has no row; it plays as level 1 (check the saved \"CurrentLevel\")"));
  auto it = allLevelsD.find(std::clamp(level, 1, kLastLevel));
  assert(it != allLevelsD.end() && "the level table is empty: call SetLevels (Awake does)");
  return it->second;
}

LevelManager::LevelInfo LevelManager::getCurrentLevelInfo() {
  Debug::Log(Str("mylevel", myCurrentLevel));
  return RowFor(myCurrentLevel);
}

int LevelManager::getStagesForLevel(int level) { return RowFor(level).NoOfStages; }

void LevelManager::StartNextStage() { ++myCurrentStage; }

void LevelManager::StartNextLevel() {}

void LevelManager::ClearLevel() {
  isLevelCleared = true;
  const int multiple = Random::gameplay().Range(0, 10);
  // A saved level below 1 plays as level 1 (RowFor) and pays as one, so a reward never spends;
  // a huge one pays up to the top of the balance instead of wrapping into a spend.
  Wallet::Add(Wallet::SaturatingMultiply(multiple, std::max(1, myCurrentLevel)));
  if (OnLevelCleared.hasHandlers()) OnLevelCleared.Raise();
}

void LevelManager::LevelFaield() {
  // The failure itself is the match's phase (isLevelFailed, GameManager::isLevelCleared), set
  // once these handlers ran, so they still see the level as not failed.
  if (OnLevelFailed.hasHandlers()) OnLevelFailed.Raise();
}

void LevelManager::LoadNextLevel() {
  ++myCurrentLevel;  // before the handlers: they build the new level
  if (OnLevelLoaded.hasHandlers()) OnLevelLoaded.Raise();
}

void LevelManager::ReloadThisLevel() {
  if (MatchSeam* match = MatchSeam::Current()) match->LevelRetried();
  if (OnLevelReloaded.hasHandlers()) OnLevelReloaded.Raise();
}

void LevelManager::GoToLevel() {
  if (LevelJump < 1) {
    Debug::LogError(Str("LevelManager.GoToLevel: LevelJump is ", LevelJump,
                        ", which is no level; set it to 1 or more in the scene. The saved "
                        "level stays ",
                        SavedProgress::CurrentLevel()));
    return;
  }
  // Takes effect the next time the component wakes; the running game keeps its level.
  SavedProgress::SetCurrentLevel(LevelJump);
}

}  // namespace ra::game
