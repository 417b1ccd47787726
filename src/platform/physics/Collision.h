#pragma once
// What a contact callback receives. OnCollisionEnter/Stay/Exit get a Collision that describes
// the *other* side; OnTriggerEnter/Stay/Exit get the other Collider. Every pointer is good for
// the call only: keep a Ref<T> to remember an object.

#include <vector>

#include "platform/engine/Vector.h"

namespace ra {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;   // world position, between the two surfaces
  Vector3 normal;  // unit, pointing from the other collider toward this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;  // metres; negative while the surfaces overlap
};

struct Collision {
  // The other rigid body's object when it has one, else the other collider's object: the
  // object a script usually wants (a robot's root, not the part that was hit).
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, or null (static)
  Transform* transform = nullptr;  // gameObject's transform
  // The touching points of this pair of colliders; empty in OnCollisionExit.
  std::vector<ContactPoint> contacts;
  // The other body's velocity minus this body's, measured before the step (m/s).
  Vector3 relativeVelocity;
  // Total impulse the step applied to this side through these contacts (N·s).
  Vector3 impulse;
};

}  // namespace ra
