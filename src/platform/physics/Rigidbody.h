#pragma once
// Rigidbody: puts an object under physics. The colliders on the object and on its children
// (down to the next Rigidbody) make one compound shape; after every physics step the body
// writes its pose back to the object's Transform, and a script that moves the Transform
// moves the body (the change is seen before the next step).
//
// Units: kg, m, s, N; angular values in radians. Forces added with AddForce and friends are
// collected and applied at the next physics step (forces added between two steps add up),
// whichever the mode. Velocities set with SetVelocity take effect at once.
//
// Needs the physics system (InstallPhysics); without it the component only holds its values.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

class btCompoundShape;
class btRigidBody;
class btVector3;

namespace ra {

class Collider;
class PhysicsSystem;
class WheelCollider;

enum class ForceMode {
  Force,           // newtons, spread over the step (the default)
  Impulse,         // newton seconds, all at once
  VelocityChange,  // metres per second, whatever the mass
  Acceleration,    // metres per second squared over the step, whatever the mass
};

// Axes (world axes) along or about which the body may not move.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool Any(RigidbodyConstraints c) { return c != RigidbodyConstraints::None; }

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kilograms);
  // Linear and angular damping per second (0 and 0.05 by default).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // A kinematic body ignores forces and follows its Transform; it still pushes dynamic bodies.
  bool isKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);

  // Centre of mass in the object's frame (rotation and position, not scale). Until it is set
  // it is the volume-weighted centre of the body's colliders.
  Vector3 centerOfMass() const;
  void SetCenterOfMass(Vector3 local);
  Vector3 worldCenterOfMass() const;

  // Velocity of the centre of mass (m/s) and angular velocity (rad/s), world space.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);
  // Spin is clamped to this (rad/s) after every step and on SetAngularVelocity.
  float maxAngularVelocity = 7.0f;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  // A force at a world point: pushes the centre of mass and turns the body about it.
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  // Resting bodies fall asleep on their own and wake when touched or pushed; bodies driven by
  // wheels never sleep. Sleep puts a body to sleep until something wakes it.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ContactReport;
  friend class PhysicsSystem;

  // Mass (with `inertia`, the diagonal about the centre of mass), kinematic flag, gravity,
  // damping and constraints onto the Bullet body.
  void ApplyMassProperties(const btVector3& inertia);
  // Angular impulse that changes the spin by `change` (rad/s).
  Vector3 AngularImpulseFor(Vector3 change) const;
  void Invalidate();  // mass properties changed: recompute before the next step

  std::unique_ptr<btCompoundShape> shape_;
  std::unique_ptr<btRigidBody> body_;

  float mass_ = 1.0f, drag_ = 0.0f, angularDrag_ = 0.05f;
  bool useGravity_ = true, kinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  bool explicitCenter_ = false;
  Vector3 centerOfMass_;  // as set, or as last computed from the colliders
  // The offset the Bullet body uses now (its origin is the centre of mass): catches up with
  // centerOfMass_ before the next step, moving the Bullet body so the object stays put.
  Vector3 bodyCenter_;

  // Collected pushes for the next step: force (N) and torque (N·m) over the step, and
  // impulses (N·s, N·m·s) at once.
  Vector3 force_, torque_, impulse_, angularImpulse_;

  // --- kept by the physics system while the body is registered ---------------------------
  PhysicsSystem* system_ = nullptr;
  int serial_ = 0;                    // owner id of the body's Bullet objects (> 0)
  std::vector<Collider*> colliders_;  // compound children, in child order
  std::vector<Collider*> triggers_;   // trigger colliders following the body
  bool tooManyColliders_ = false;     // the collider limit was reached and said so
  std::vector<WheelCollider*> wheels_;
  bool inWorld_ = false;
  bool massDirty_ = true;     // centre of mass, inertia or child offsets need recomputing
  bool wheelsDirty_ = true;   // sprung masses need recomputing
  int group_ = 0, mask_ = 0;  // broadphase filter the body was added with
  Vector3 writtenPosition_;   // Transform pose as of the last write-back (or read)
  Quaternion writtenRotation_;
  Vector3 stepVelocity_;    // velocity before the last step, for Collision.relativeVelocity
  bool awake_ = false;      // awake before the last step
  float ccdThreshold_ = 0;  // motion per step (m) beyond which the step is swept
};

}  // namespace ra
