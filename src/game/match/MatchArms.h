#pragma once
// MatchArms: the pair of arms built from the stroke in the drawing box. Each arm is a root with
// one segment per stroke point, scaled down and hung on a shoulder's pose marker (its first
// child). Owns the arms and their segments (the match manager shows them as leftArm, RightArm,
// leftArmParts and rightArmParts); the segment template, the shoulders and the scales are the
// match manager's settings.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class GameplayManager;
class RobotController;

class MatchArms {
 public:
  static constexpr float kDestroyDelay = 0.01f;  // seconds the old arms outlive a new stroke

  explicit MatchArms(GameplayManager& match) : match_(match) {}
  MatchArms(const MatchArms&) = delete;
  MatchArms& operator=(const MatchArms&) = delete;

  // Each arm's root and its segments in stroke order.
  const Ref<GameObject>& left() const { return left_; }
  const Ref<GameObject>& right() const { return right_; }
  const std::vector<Ref<GameObject>>& leftParts() const { return leftParts_; }
  const std::vector<Ref<GameObject>>& rightParts() const { return rightParts_; }

  // Replaces the arms with a new pair built from InputManager's current stroke.
  void Create();
  // The arms and their segments go after kDestroyDelay.
  void DestroyAll();
  // The segments' weapon detectors deal `robot`'s hits: called for each new player's robot,
  // since the arms outlive it.
  void Arm(RobotController* robot);
  // The scene that held them is gone: nothing to destroy, nothing to remember.
  void Forget();

 private:
  GameplayManager& match_;
  Ref<GameObject> left_;
  Ref<GameObject> right_;
  std::vector<Ref<GameObject>> leftParts_;
  std::vector<Ref<GameObject>> rightParts_;
};

}  // namespace ra::game
