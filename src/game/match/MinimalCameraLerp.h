#pragma once
// MinimalCameraLerp: the game camera during a match. While a stage or an online round is fought
// it frames the fight: it looks, along its own fixed rotation, at the point midway between the
// player's robot and the nearest opponent still standing (a computer robot, or the other
// player's copy), kept between the arena's two ends ("leftdoor" and "rightdoor") pulled in by
// `insideMargin` and within the depth of the arena's floor, and it backs off along its view just
// far enough that both robots and their health bars stay inside the picture's margins
// (`screenMargin`, and `bottomMargin` below), between `nearDistance` and `farDistance`. It
// glides there, damped by frame time. For the first `openingSeconds` of a game or a stage it
// frames the whole wave instead (every opponent standing, with the player's robot), so a
// player sees what the stage holds before the camera eases in on the nearest.
// When a stage is cleared it carries the camera to the next arena's "CameraPos" over 51 physics
// steps and then starts that stage (GameplayManager::StartNextStage). Without it a cleared stage
// never leads to the next one.
//
// The framing keeps its own position: CameraLerp, on the same camera and updated before it,
// puts the camera back at its follow view every frame a game runs.

#include <span>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class MinimalCameraLerp : public Behaviour {
 public:
  static constexpr float kStepProgress = 0.02f;  // progress of the move per physics step

  // Handler of GameplayManager::OnStageCleared: starts the move to the next arena.
  void LerpToNextTarget();

  // Metres the looked-at point keeps inside each end of the arena, so the void past the walls
  // and the neighbouring arena take little of the view.
  float insideMargin = 0;
  // Metres from the looked-at point to the camera, along the view: with the robots close, and
  // at most, however far apart they are.
  float nearDistance = 16;
  float farDistance = 32;
  // Share of the picture's width and height kept free around the framed robots at its sides and
  // top, and at its bottom, where the joystick and the drawing box sit.
  float screenMargin = 0.08f;
  float bottomMargin = 0.08f;
  // Seconds in which the camera covers about two thirds of the way to its framing.
  float smoothTime = 0.3f;
  // Seconds a game's or a stage's opening frames the whole wave.
  float openingSeconds = 2.5f;

  // The running move, if `moving`: progress, where it began and where it ends.
  bool moving = false;
  float t = 0;
  Vector3 start;
  Vector3 target;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  // Handler of GameplayManager::OnGameStarted and OnStageStarted.
  void OpenOnTheWave();
  // Where the camera frames the fight when it looks with `rotation` at `focus`: the points
  // given stay inside the picture's margins, as far as `farDistance` allows.
  Vector3 FramingPosition(Vector3 focus, Quaternion rotation,
                          std::span<const Vector3> points) const;

  bool framing_ = false;  // a fight was framed last frame: glide on from framedAt_
  Vector3 framedAt_;
  float openingLeft_ = 0;        // seconds of the opening still to frame the whole wave
  std::vector<Vector3> framed_;  // this frame's framed robots (kept to spare the allocation)
};

}  // namespace ra::game
