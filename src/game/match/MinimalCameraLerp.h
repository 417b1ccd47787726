#pragma once
// MinimalCameraLerp: the game camera during a match. While a stage or an online round is fought
// it keeps level along x with the fight (midway between the player's robot and the nearest
// opponent still standing: a computer robot, or the other player's copy), between the arena's two
// ends ("leftdoor" and "rightdoor") pulled in by `insideMargin`, so the view stays on the current
// arena; when a stage is cleared it carries the camera to the next arena's "CameraPos" over 51
// physics steps and then starts that stage (GameplayManager::StartNextStage). Without it a cleared
// stage never leads to the next one.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class MinimalCameraLerp : public Behaviour {
 public:
  static constexpr float kStepProgress = 0.02f;  // progress of the move per physics step

  // Handler of GameplayManager::OnStageCleared: starts the move to the next arena.
  void LerpToNextTarget();

  // Metres the camera keeps inside each end of the arena: about half the view's width, so
  // neither the void past the wall nor the neighbouring arena fills it.
  float insideMargin = 0;

  // The running move, if `moving`: progress, where it began and where it ends.
  bool moving = false;
  float t = 0;
  Vector3 start;
  Vector3 target;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
};

}  // namespace ra::game
