#pragma once
// MatchArms: the pair of arms built from the stroke in the drawing box. Each arm is a root with
// one segment per stroke point, scaled down and hung on a shoulder's pose marker (its first
// child). Works on the match manager's arm fields (armPart, the shoulders, the scales, leftArm,
// RightArm and their parts).

namespace ra::game {

class GameplayManager;
class RobotController;

class MatchArms {
 public:
  static constexpr float kDestroyDelay = 0.01f;  // seconds the old arms outlive a new stroke

  explicit MatchArms(GameplayManager& match) : match_(match) {}

  // Replaces the arms with a new pair built from InputManager's current stroke.
  void Create();
  // The arms and their segments go after kDestroyDelay.
  void DestroyAll();
  // The segments' weapon detectors deal `robot`'s hits: called for each new player's robot,
  // since the arms outlive it.
  void Arm(RobotController* robot);

 private:
  GameplayManager& match_;
};

}  // namespace ra::game
