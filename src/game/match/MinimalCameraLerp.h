#pragma once
// MinimalCameraLerp: the game camera during a single-player level. While a stage is fought it
// keeps level with the player's robot along x, between the arena's two ends ("leftdoor" and
// "rightdoor"); when a stage is cleared it carries the camera to the next arena's "CameraPos"
// over 51 physics steps and then starts that stage (GameplayManager::StartNextStage). Without
// it a cleared stage never leads to the next one.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class MinimalCameraLerp : public Behaviour {
 public:
  static constexpr float kStepProgress = 0.02f;  // progress of the move per physics step

  // Handler of GameplayManager::OnStageCleared: starts the move to the next arena.
  void LerpToNextTarget();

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
