/*
 * Wraps one Bullet rigid body for the component. Setters store the wanted value and mark the mass
 * properties dirty, and ApplyMassProperties later writes mass, gravity, damping and axis locks to
 * Bullet together. Velocity setters act on the Bullet body at once, while the AddForce and
 * AddTorque families only add to four totals held for the next step. Enabling registers the body
 * with the physics system if there is one.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace ra {

namespace {

// Bullet multiplies the two sides' friction; this gives the engine's 0.6 for every pair.
constexpr float kFriction = 0.7746f;

// Bullet damps by (1 − d)^dt per step; drag means "divide the speed by 1 + drag·dt each step".
float BulletDamping(float drag) {
  float dt = Time::fixedDeltaTime();
  if (!(dt > 0)) dt = 0.02f;
  // Solves (1 − d)^dt = 1 / (1 + drag·dt) for d. With drag 1 and dt 0.02, d = 1 − 1.02^−50 ≈ 0.63,
  // and 0.37^0.02 ≈ 0.98 = 1/1.02.
  return 1.0f - std::pow(1.0f + std::max(drag, 0.0f) * dt, -1.0f / dt);
}

float Free(RigidbodyConstraints set, RigidbodyConstraints axis) { return Any(set & axis) ? 0 : 1; }

}  // namespace

Rigidbody::Rigidbody() : shape_(std::make_unique<btCompoundShape>()) {
  // The inertia here is a provisional 0.1 × mass per axis, until ApplyMassProperties receives a
  // real one.
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, shape_.get(),
                                                btVector3(1, 1, 1) * (0.1f * mass_));
  info.m_friction = kFriction;
  body_ = std::make_unique<btRigidBody>(info);
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) {
    s->Register(this);
    return;
  }
  // Static, so one warning covers all bodies in the process.
  static bool warned = false;
  if (!warned)
    Debug::LogWarning("Rigidbody on '" + name() +
                      "': physics is not installed, nothing will move; call InstallPhysics at "
                      "start-up");
  warned = true;
}

void Rigidbody::OnDisable() {
  if (system_) system_->Unregister(this);
}

void Rigidbody::Invalidate() { massDirty_ = true; }

void Rigidbody::SetMass(float kilograms) {
  // Written as a negated >= so that NaN is caught along with zero and negative masses.
  if (!(kilograms >= 1e-7f)) {
    Debug::LogWarning("Rigidbody on '" + name() + "': mass " + std::to_string(kilograms) +
                      " kg is not positive; using 1e-07");
    kilograms = 1e-7f;
  }
  mass_ = kilograms;
  Invalidate();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  Invalidate();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  Invalidate();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  Invalidate();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  Invalidate();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  Invalidate();
}

Vector3 Rigidbody::centerOfMass() const { return centerOfMass_; }

void Rigidbody::SetCenterOfMass(Vector3 local) {
  explicitCenter_ = true;
  centerOfMass_ = local;
  Invalidate();
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // The offset is rotated but not scaled, so the object's scale does not move the centre.
  return transform()->position() + transform()->rotation() * centerOfMass_;
}

Vector3 Rigidbody::velocity() const { return ToRa(body_->getLinearVelocity()); }

void Rigidbody::SetVelocity(Vector3 v) {
  // The factor is 0 on frozen axes, which drops that part of the velocity. A sleeping body would
  // not move, hence the activate.
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  body_->activate();
}

Vector3 Rigidbody::angularVelocity() const { return ToRa(body_->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vector3 w) {
  // A negative maxAngularVelocity means no limit.
  if (maxAngularVelocity >= 0) w = Vector3::ClampMagnitude(w, maxAngularVelocity);
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  body_->activate();
}

// Mass-free modes are converted with the mass at the time of the call: an Acceleration of 2 on
// 1000 kg adds 2000 N, and a later SetMass does not change it.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      force_ += force * mass_;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      impulse_ += force * mass_;
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
  AddForce(transform()->rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
  AddForce(force, mode);
  AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  // As for forces, the mass-free modes ignore the inertia: Acceleration is rad/s² and
  // VelocityChange rad/s.
  switch (mode) {
    case ForceMode::Force:
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      torque_ += AngularImpulseFor(torque);
      break;
    case ForceMode::Impulse:
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      angularImpulse_ += AngularImpulseFor(torque);
      break;
  }
}

// Turns the change into body axes, where the inertia is diagonal, scales each axis and turns it
// back to world space. A kinematic body has zero inertia in Bullet, so the result is zero.
Vector3 Rigidbody::AngularImpulseFor(Vector3 change) const {
  const btMatrix3x3& r = body_->getWorldTransform().getBasis();
  const btVector3 inertia = body_->getLocalInertia();
  return ToRa(r * (inertia * (r.transpose() * ToBt(change))));
}

void Rigidbody::Sleep() {
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  // A kinematic body must keep DISABLE_DEACTIVATION, so only its velocities are cleared.
  if (!kinematic_) body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() { body_->activate(true); }

bool Rigidbody::IsSleeping() const { return body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::ApplyMassProperties(const btVector3& inertia) {
  btRigidBody& b = *body_;
  const int flags = b.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic_) {
    // A kinematic body has no mass for Bullet; setMassProps(0) would file it as static.
    b.setMassProps(0, btVector3(0, 0, 0));
    // Must follow setMassProps, which has just set the static flag; writing the saved flags
    // removes it again.
    b.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(flags);
    b.setMassProps(mass_, inertia);
    // Left over from being kinematic, this state would keep a dynamic body from ever sleeping.
    // Other states stay, so a sleeping body is not woken here.
    if (b.getActivationState() == DISABLE_DEACTIVATION) b.forceActivationState(ACTIVE_TAG);
  }
  // setMassProps changes only the local inertia; the world-space tensor that impulses use is
  // refreshed here.
  b.updateInertiaTensor();
  if (useGravity_ && !kinematic_) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps because Bullet stores gravity as a force, multiplied by the current
    // mass.
    b.setGravity(ToBt(system_ ? system_->gravity() : Physics::kDefaultGravity));
  } else {
    // Without this flag Bullet would give the body the world's gravity again when it is added to
    // the world.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  b.setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
  using C = RigidbodyConstraints;
  const btVector3 linear(Free(constraints_, C::FreezePositionX),
                         Free(constraints_, C::FreezePositionY),
                         Free(constraints_, C::FreezePositionZ));
  const btVector3 angular(Free(constraints_, C::FreezeRotationX),
                          Free(constraints_, C::FreezeRotationY),
                          Free(constraints_, C::FreezeRotationZ));
  b.setLinearFactor(linear);
  b.setAngularFactor(angular);
  // The factors scale only later impulses, so speed already present along a newly frozen axis has
  // to be removed here or the body would keep drifting.
  b.setLinearVelocity(b.getLinearVelocity() * linear);
  b.setAngularVelocity(b.getAngularVelocity() * angular);
}

}  // namespace ra
