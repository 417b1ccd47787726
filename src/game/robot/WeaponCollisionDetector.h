#pragma once
// WeaponCollisionDetector: on the part of a weapon that carries its trigger volume (the first
// child of a weapon set's "WL" and "WR"). It turns a touch of another robot into damage through
// the controller of the robot the weapon belongs to: once per new touch, or, for a flame
// thrower, every physics step while the touch lasts.
//
// The robot touched is the parent of the collider touched: robots carry their colliders on the
// body, a direct child of the robot's root.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class RobotController;

class WeaponCollisionDetector : public Behaviour {
 public:
  Ref<RobotController> myController;

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
};

}  // namespace ra::game
