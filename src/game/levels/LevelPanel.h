#pragma once
// LevelPanel: the stage bar of the match screen. One indicator per stage of the current level
// (up to five), each filled as its stage is cleared. It only follows the level and stage
// events; the match manager decides when a stage is done.
//
// Each indicator has three direct children: "start" and "end" with an image each, and the fill
// "stageBarFilled". An "end" hidden for a longer level is never shown again: short levels that
// follow a long one keep the long level's joins.
//
// A cleared stage that is not the last also shows `stageBanner` ("STAGE 2 CLEARED") for
// kBannerSeconds, while the camera carries the view to the next arena.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace ra {
class Text;
}

namespace ra::game {

class LevelPanel : public Behaviour {
 public:
  static inline Ref<LevelPanel> instance;

  std::vector<Ref<GameObject>> stageGOs;  // the indicators, in stage order
  std::shared_ptr<Sprite> Filled;         // "start" and "end" of a cleared stage
  std::shared_ptr<Sprite> Empty;          // "start" and "end" of an open stage
  Ref<GameObject> LevelClearedPanel;      // shown by OnLevelCleared
  Ref<Text> stageBanner;                  // hidden but after a stage clear
  static constexpr float kBannerSeconds = 1.5f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Lays the bar out empty for the current level.
  void SetLevelBars();
  // Fills the indicators of the stages done so far (up to the current stage).
  void OnStageIsCleared();
  // Handler of LevelManager::OnLevelLoaded: the bar of the new level.
  void OnLevelLoaded();
  // Shows LevelClearedPanel. For a scene control; nothing in the game calls it.
  void OnLevelCleared();
  // Hides every indicator. For a scene control; nothing in the game calls it.
  void RemoveAllStageBars();

 private:
  void StageCleared();
  void HideBanner();
};

}  // namespace ra::game
