#pragma once
// ContactReport: the contact callbacks (internal to the physics system).
//
// After each step Record() reads Bullet's contact manifolds into plain records: per pair of
// colliders, handles to both colliders and their bodies, and the touching points. Dispatch()
// compares them with the previous step's records (both sorted by the colliders' ids, so the
// order is the same on every run) and delivers, per pair, Enter (new), Stay (still there) or
// Exit (gone) to the behaviours of each collider's object and of its body's object.
//
// What counts:
//   collision  two non-trigger colliders, at least one on a dynamic (non-kinematic) body; any
//              manifold point counts (Bullet keeps points up to 2 cm apart, which keeps a
//              resting contact from flickering)
//   trigger    a trigger and any collider, at least one of them on a body; only overlapping
//              points (negative distance) count
//
// Handlers may destroy or deactivate anything: every handle is checked again before every
// call, nothing goes to a destroyed, inactive or disabled behaviour, and a pair whose other
// collider is gone is not reported. A pair ended by disabling or deactivating one side reports
// Exit to whichever side can still hear it.

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collision.h"

class btDispatcher;

namespace ra {

class Behaviour;
class Collider;
class Rigidbody;

class ContactReport {
 public:
  void Record(btDispatcher& dispatcher);
  void Dispatch();
  // Forgets every pair without reporting (a new world).
  void Clear();

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Side {
    Ref<Collider> collider;
    Ref<Rigidbody> body;
    Vector3 velocity;  // the body's before the step
  };
  struct Point {
    Vector3 point, normal;  // normal points toward side 0
    float separation;
  };
  // A pair of colliders meets in one manifold, which holds at most four points.
  static constexpr int kMaxPoints = 4;
  struct Pair {
    ObjectId key[2];  // the colliders' ids, ordered
    Side side[2];
    bool trigger = false;
    int pointCount = 0;
    Point points[kMaxPoints];
    Vector3 impulse;  // on side 0
  };

  void Deliver(const Pair& pair, Phase phase);
  void Describe(const Pair& pair, int self, bool withContacts);

  std::vector<Pair> current_, previous_;
  // Scratch, reused every call.
  std::vector<Ref<Behaviour>> receivers_;
  Collision collision_;
};

}  // namespace ra
