/*
 * Reports what the solver left in the wheel's state: pose, ground contact, spin and carried mass.
 * The pose is worked out on demand from the body's Transform, or from the wheel's own when it has
 * no body. Nothing here advances the wheel, so answers are as of the last step.
 */
#include "platform/physics/WheelCollider.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/RaycastWheel.h"
#include "platform/physics/Rigidbody.h"

namespace ra {

WheelCollider::WheelCollider() : Collider(true), state_(std::make_unique<WheelState>()) {}

WheelCollider::~WheelCollider() = default;

// No shape of its own: the wheel adds nothing solid to the compound.
std::unique_ptr<btCollisionShape> WheelCollider::CreateShape(Vector3) const { return nullptr; }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  // The frame at full compression, from the body's object (which the last step wrote) or, for
  // a wheel on no body, from its own object with the suspension hanging free.
  Vector3 mount;
  Quaternion frame;
  float extension;
  if (body_) {
    const Transform* t = body_->transform();
    mount = t->position() + t->rotation() * posePosition_;
    frame = t->rotation() * poseRotation_;
    extension = state_->extension;
  } else {
    const Transform* t = transform();
    frame = t->rotation();
    mount = t->position() + frame * Vector3::Scale(t->lossyScale(), center());
    // Fully extended: 0.3 m of travel under a y scale of 2 hangs 0.6 m below the mount.
    extension = suspensionDistance * Mathf::Abs(t->lossyScale().y);
  }
  position = mount - (frame * Vector3::up()) * extension;
  // Roll applies first, about the axle, then steer; swapped, the steering axis would roll with the
  // wheel.
  rotation = frame * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
             Quaternion::AngleAxis(state_->spinDegrees, Vector3::right());
}

bool WheelCollider::isGrounded() const { return body_ && state_->grounded; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!isGrounded()) return false;
  const WheelState& st = *state_;
  hit.point = ToRa(st.point);
  hit.normal = ToRa(st.normal);
  hit.forwardDir = ToRa(st.forward);
  hit.sidewaysDir = ToRa(st.sideways);
  hit.force = st.load;
  hit.forwardSlip = st.forwardSlip;
  hit.sidewaysSlip = st.sidewaysSlip;
  hit.collider = ground_.get();
  return true;
}

// Radians per second to turns per minute: 2π gives 60.
float WheelCollider::rpm() const { return state_->omega * 60.0f / (2.0f * Mathf::PI); }

float WheelCollider::sprungMass() const { return state_->sprungMass; }

}  // namespace ra
