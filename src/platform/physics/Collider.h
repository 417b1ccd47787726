#pragma once
// Collider: a shape on an object. It joins the nearest Rigidbody on its object or above it
// (all such colliders make one compound body); with no Rigidbody above it, it is static.
// A trigger collider takes part in no collision response: it reports what overlaps it
// (OnTriggerEnter/Stay/Exit) and moves with its Rigidbody, if any.
//
// Enabling, disabling, activating, deactivating, re-parenting, re-layering and scaling are
// all seen by the physics system: at once for removal, before the next step otherwise.
// Sizes are in the object's local units; the object's scale applies on top (boxes, spheres
// and capsules take its absolute values, a mesh is mirrored with its object).

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

class btCollisionObject;
class btCollisionShape;

namespace ra {

class PhysicsSystem;
class Rigidbody;
class Transform;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // The shape's centre in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);
  // The body this collider belongs to, or null while static (or not yet simulated).
  Rigidbody* attachedRigidbody() const { return body_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(bool wheel = false);
  // The shape at `scale` (the object's lossy scale), centred on the collider's centre; null
  // when the collider has nothing to collide with. Derived setters call ShapeChanged.
  virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const = 0;
  void ShapeChanged();

 private:
  friend class ContactReport;
  friend class PhysicsSystem;
  friend class Rigidbody;
  friend class WheelCollider;

  bool isTrigger_ = false;
  Vector3 center_;
  const bool isWheel_;  // a WheelCollider: no shape, carried by its body's wheel pass

  // --- kept by the physics system while the collider is registered -----------------------
  PhysicsSystem* system_ = nullptr;
  Rigidbody* body_ = nullptr;  // attached body (compound child, trigger follower or wheel)
  std::unique_ptr<btCollisionShape> shape_;
  Vector3 shapeScale_;                         // lossy scale the shape was built at
  std::unique_ptr<btCollisionObject> object_;  // own world object (static or trigger)
  bool objectInWorld_ = false;
  bool resolved_ = false;          // owner, shape and world object are current
  bool queued_ = false;            // waiting in the system's resolve queue
  std::vector<Transform*> chain_;  // ancestors when resolved, to notice re-parenting
  int layer_ = 0;                  // object layer when resolved
  // Pose of the shape's centre: relative to the body's frame when attached, else world.
  Vector3 posePosition_;
  Quaternion poseRotation_;
  int listIndex_ = -1;  // place in the system's collider list
};

}  // namespace ra
