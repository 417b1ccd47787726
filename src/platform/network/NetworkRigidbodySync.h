#pragma once
// NetworkRigidbodySync: an observed component that carries its object's rigid body: position
// and rotation (3 + 4 floats), then the velocity (3, m/s) when synchronizeVelocity is on and the
// angular velocity (3, rad/s) when synchronizeAngularVelocity is on. Both games must use the
// same two switches: they fix the stream's shape.
//
// The copy takes the velocities at once and glides its pose toward the received one every
// physics step; with teleportEnabled it jumps when it is more than
// teleportIfDistanceGreaterThan metres off.

#include "platform/engine/Behaviour.h"
#include "platform/network/NetworkStream.h"
#include "platform/network/PoseGlide.h"

namespace ra {

class NetworkRigidbodySync : public Behaviour, public NetworkObserved {
 public:
  bool synchronizeVelocity = true;
  bool synchronizeAngularVelocity = true;
  bool teleportEnabled = false;
  float teleportIfDistanceGreaterThan = 3.0f;

  void OnSerializeView(NetworkStream& stream) override;
  void FixedUpdate() override;

 private:
  PoseGlide glide_;
};

}  // namespace ra
