/*
 * Draws the level's stage progress, reading LevelManager afresh at each event instead of keeping a
 * count. A loaded level lays out an empty bar; a cleared stage or level fills it from the first
 * indicator up to the current stage, so a clear missed while the panel was disabled is made up by
 * the next one.
 */
#include "game/levels/LevelPanel.h"

#include <cstddef>

#include "game/levels/LevelManager.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/MatchEvents.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

namespace {

// Returns null, logged, for a missing child; SetSprite and SetActive accept that, so an incomplete
// indicator still shows its other parts.
GameObject* Part(GameObject* indicator, const char* name) {
  Transform* t = indicator->transform()->Find(name);
  if (!t)
    Debug::LogError(Str("LevelPanel: stage indicator '", indicator->name, "' has no child \"", name,
                        "\"; add it to the indicator in the scene"));
  return t ? t->gameObject() : nullptr;
}

void SetSprite(GameObject* part, const std::shared_ptr<Sprite>& sprite) {
  if (!part) return;
  if (Image* image = part->GetComponent<Image>()) image->sprite = sprite;
}

void SetActive(GameObject* part, bool active) {
  if (part) part->SetActive(active);
}

// Stages of the level being played and the stage being fought; (0, 0) without a level table.
struct Progress {
  int stages = 0;
  int stage = 0;
};
// Without a LevelManager the zeros make SetLevelBars hide every indicator and OnStageIsCleared
// fill none.
Progress CurrentProgress() {
  LevelManager* levels = LevelManager::instance.get();
  if (!levels) return {};
  return {levels->getStagesForLevel(levels->myCurrentLevel), levels->myCurrentStage};
}

}  // namespace

// The latest copy to wake takes over as the instance, unlike LevelManager, which keeps the first.
void LevelPanel::Awake() { instance = this; }

void LevelPanel::OnDestroy() { ReleaseKeptCopy(instance, *this); }

void LevelPanel::OnEnable() {
  LevelManager::OnLevelLoaded.Add(this, &LevelPanel::OnLevelLoaded);
  MatchEvents::OnStageCleared.Add(this, &LevelPanel::StageCleared);
  LevelManager::OnLevelCleared.Add(this, &LevelPanel::OnStageIsCleared);
}

void LevelPanel::OnDisable() {
  LevelManager::OnLevelLoaded.Remove(this, &LevelPanel::OnLevelLoaded);
  MatchEvents::OnStageCleared.Remove(this, &LevelPanel::StageCleared);
  LevelManager::OnLevelCleared.Remove(this, &LevelPanel::OnStageIsCleared);
}

// With five stages, indicators 0 to 3 lose their "end" and indicator 4 keeps it; with one or two
// stages none is hidden. Indicators past the stage count are switched off, but their sprites are
// emptied too.
void LevelPanel::SetLevelBars() {
  const int a = CurrentProgress().stages;
  for (std::size_t n = 0; n < stageGOs.size(); ++n) {
    GameObject* indicator = stageGOs[n].get();
    if (!indicator) continue;
    const int i = static_cast<int>(n);
    GameObject* start = Part(indicator, "start");
    GameObject* end = Part(indicator, "end");
    if (i < a) {
      indicator->SetActive(true);
      // A two-stage bar keeps both ends; longer bars join their indicators into one.
      if (!(i == a - 1 || (i == 0 && a == 2))) SetActive(end, false);
      SetActive(Part(indicator, "stageBarFilled"), false);
    } else {
      indicator->SetActive(false);
    }
    SetSprite(start, Empty);
    SetSprite(end, Empty);
  }
}

// Relies on the stage number not having moved on yet: LevelManager raises it on OnStageStarted,
// and if that came first, the banner and the fill would be one stage ahead.
void LevelPanel::StageCleared() {
  OnStageIsCleared();
  if (Text* banner = stageBanner.get()) {
    banner->text = Str("STAGE ", CurrentProgress().stage, " CLEARED");
    banner->gameObject()->SetActive(true);
    // Drops a hide still pending from an earlier clear. Without this, a second clear one second
    // after the first would lose its banner after half a second.
    CancelInvoke(&LevelPanel::HideBanner);
    Invoke(&LevelPanel::HideBanner, kBannerSeconds);
  }
}

void LevelPanel::HideBanner() {
  if (stageBanner) stageBanner->gameObject()->SetActive(false);
}

void LevelPanel::OnStageIsCleared() {
  const Progress p = CurrentProgress();
  for (std::size_t n = 0; n < stageGOs.size(); ++n) {
    const int i = static_cast<int>(n);
    GameObject* indicator = stageGOs[n].get();
    // In a three-stage level at stage 2, indicators 0 and 1 are filled and 2 is left as it is.
    // Filling one twice changes nothing.
    if (!indicator || i >= p.stages || i >= p.stage) continue;
    SetSprite(Part(indicator, "start"), Filled);
    SetSprite(Part(indicator, "end"), Filled);
    SetActive(Part(indicator, "stageBarFilled"), true);
  }
}

void LevelPanel::OnLevelLoaded() { SetLevelBars(); }

void LevelPanel::OnLevelCleared() {
  if (LevelClearedPanel) LevelClearedPanel->SetActive(true);
}

void LevelPanel::RemoveAllStageBars() {
  for (const Ref<GameObject>& indicator : stageGOs)
    if (indicator) indicator->SetActive(false);
}

}  // namespace ra::game
