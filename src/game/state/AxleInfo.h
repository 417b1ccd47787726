#pragma once
// One axle of a built robot: its two wheel colliders and whether they drive and steer.

#include "platform/engine/Ref.h"

namespace ra {
class WheelCollider;  // platform/physics
}

namespace ra::game {

struct AxleInfo {
  Ref<WheelCollider> leftWheel;
  Ref<WheelCollider> rightWheel;
  bool motor = false;
  bool steering = false;

  bool MaxSpeed() const { return maxSpeed; }
  void SetMaxSpeed(bool value) { maxSpeed = value; }

 private:
  bool maxSpeed = false;
};

}  // namespace ra::game
