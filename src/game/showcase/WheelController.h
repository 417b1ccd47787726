#pragma once
// WheelController: on a wheel's steering pivot below a showcase vehicle. Every physics step the
// wheel mesh spins about its own vertical axis (its axle) with the vehicle's speed, smaller
// wheels faster; a wheel that drives a track also spins with the steering (the tracks turn the
// vehicle on the spot); a steering wheel turns towards its lock on the side the vehicle steers
// to, rear-steering wheels the other way.

#include "game/showcase/SteeredPivot.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class WheelController : public SteeredPivot {
 public:
  Ref<Transform> wheelObject;  // the mesh that spins
  float moveSpeed = 0;         // not read
  Vector3 lastPosition;        // not read
  bool steering = false;
  bool trackWheel = false;

  void FixedUpdate() override;
};

}  // namespace ra::game
