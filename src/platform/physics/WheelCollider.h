#pragma once
// WheelCollider: a raycast wheel with suspension, motor, brake, steering and tyre friction.
// It belongs to the nearest Rigidbody on its object or above it and pushes that body; without
// one it does nothing. The wheel's suspension runs along its object's local −y: the wheel
// centre sits at the object's position (plus `center`) when the suspension is fully
// compressed and `suspensionDistance` below it when fully extended. Forward is local +z,
// the axle local x. See RaycastWheel.h for the model.
//
// The plain settings below are read at every step; change them freely.

#include "platform/engine/Quaternion.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace ra {

struct WheelState;

// A spring with a damper. For a wheel: spring in N/m, damper in N·s/m, targetPosition the
// rest point along the suspension travel (0 fully extended, 1 fully compressed).
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

// What a grounded wheel stands on, as of the last step.
struct WheelHit {
  Vector3 point;        // where the tyre touches
  Vector3 normal;       // ground normal there
  Vector3 forwardDir;   // rolling direction along the ground
  Vector3 sidewaysDir;  // axle direction along the ground
  float force = 0;      // suspension load (N)
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;  // the ground's collider; good for the call only
};

// The wheel's tunables as plain data, shared with the solver.
struct WheelSettings {
  float radius = 0.5f;                 // m
  float mass = 20.0f;                  // kg, of the wheel alone (its spin inertia)
  float wheelDampingRate = 0.25f;      // N·m·s: spin lost to the bearing
  float suspensionDistance = 0.3f;     // m of travel
  float forceAppPointDistance = 0.0f;  // m above the tyre's contact where forces act
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction = WheelFrictionCurve::DefaultForward();
  WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::DefaultSideways();
  float motorTorque = 0.0f;  // N·m; the sign gives the direction (positive rolls along +z)
  float brakeTorque = 0.0f;  // N·m, never negative
  float steerAngle = 0.0f;   // degrees about the wheel's up; positive turns toward +x
};

class WheelCollider : public Collider, public WheelSettings {
 public:
  WheelCollider();
  ~WheelCollider() override;

  // Wheel centre after suspension, and its rotation with steer and roll.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  bool isGrounded() const;
  // False (and `hit` untouched) when the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Spin, revolutions per minute.
  float rpm() const;
  // The part of the body's weight this wheel carries (kg), as set up for the current wheels.
  float sprungMass() const;

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  friend class PhysicsSystem;
  std::unique_ptr<WheelState> state_;
  Ref<Collider> ground_;  // what the last step stood on
};

}  // namespace ra
