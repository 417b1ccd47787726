/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks by comparing the pairs
 * touching now with those of the last dispatch. Record fills current_, then Dispatch sorts it,
 * walks it alongside previous_, hands each pair to Deliver and keeps the list as the new
 * previous_. Deliver finds the behaviours on both sides, and Describe fills the shared collision_
 * for non-trigger pairs. Record has to run before every Dispatch: Dispatch leaves current_ empty,
 * so a second call straight after would end each remembered pair.
 */
#include "platform/physics/ContactReport.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

#include "platform/engine/ComponentCast.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace ra {

namespace {

// The generation decides only between equal indices: index 3, generation 9 sorts before index 4,
// generation 1.
bool Less(const ObjectId& a, const ObjectId& b) {
  return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}
int Compare(const ObjectId* a, const ObjectId* b) {
  for (int i = 0; i < 2; ++i) {
    if (Less(a[i], b[i])) return -1;
    if (Less(b[i], a[i])) return 1;
  }
  return 0;
}
// Bullet's contact index names a child only for a compound; for any other shape it is replaced by
// -1.
int ChildIndex(const btCollisionObject* o, int index) {
  return o->getCollisionShape()->isCompound() ? index : -1;
}

}  // namespace

void ContactReport::Record(btDispatcher& dispatcher) {
  current_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int n = manifold->getNumContacts();
    // Bullet keeps a manifold while the bounding boxes overlap, so one without points is not a
    // contact.
    if (n == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    const bool ghost = !o0->hasContactResponse() || !o1->hasContactResponse();
    const std::size_t firstPair = current_.size();
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = manifold->getContactPoint(j);
      if (ghost && pt.getDistance() >= 0) continue;
      Collider* c0 = PhysicsSystem::ColliderAt(o0, ChildIndex(o0, pt.m_index0));
      Collider* c1 = PhysicsSystem::ColliderAt(o1, ChildIndex(o1, pt.m_index1));
      if (!c0 || !c1) continue;
      // Side 0 is the collider with the smaller id, whichever body Bullet put first, so a pair has
      // the same key every step.
      const bool swap = Less(c1->id(), c0->id());
      if (swap) std::swap(c0, c1);
      // Usually one manifold is one pair of colliders; compounds may mix a few.
      Pair* pair = nullptr;
      for (std::size_t k = firstPair; k < current_.size(); ++k)
        if (current_[k].key[0] == c0->id() && current_[k].key[1] == c1->id()) pair = &current_[k];
      if (!pair) {
        Rigidbody* b0 = c0->body_;
        Rigidbody* b1 = c1->body_;
        const bool trigger = c0->isTrigger_ || c1->isTrigger_;
        // A null body means static. A kinematic body against a static collider is therefore
        // dropped here, yet reported if either collider is a trigger.
        const bool reported =
            trigger ? (b0 || b1) : ((b0 && !b0->kinematic_) || (b1 && !b1->kinematic_));
        if (!reported) continue;
        Pair p;
        p.key[0] = c0->id();
        p.key[1] = c1->id();
        p.side[0] = {Ref<Collider>(c0), Ref<Rigidbody>(b0), b0 ? b0->stepVelocity_ : Vector3{}};
        p.side[1] = {Ref<Collider>(c1), Ref<Rigidbody>(b1), b1 ? b1->stepVelocity_ : Vector3{}};
        p.trigger = trigger;
        current_.push_back(p);
        pair = &current_.back();
      }
      if (pair->pointCount == kMaxPoints) continue;
      // Bullet's normal points toward its first body. After a swap that body is side 1, so the
      // normal is negated to keep pointing toward side 0.
      const btVector3 normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      pair->points[pair->pointCount++] = {
          ToRa((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), ToRa(normal),
          pt.getDistance()};
      // Sums the impulse along the normals only; friction is not included.
      pair->impulse += ToRa(normal * pt.getAppliedImpulse());
    }
  }
}

void ContactReport::Dispatch() {
  std::sort(current_.begin(), current_.end(),
            [](const Pair& a, const Pair& b) { return Compare(a.key, b.key) < 0; });
  std::size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    // Both lists are sorted, so one merge pass finds every change. With previous A, B and current
    // B, C: A is smaller than B and exits, B matches and stays, then C enters because previous_
    // has run out.
    const int order = i == current_.size()    ? 1
                      : j == previous_.size() ? -1
                                              : Compare(current_[i].key, previous_[j].key);
    if (order > 0) {
      // An exit is told from the old record, so its velocities are those of the last step the pair
      // touched.
      Deliver(previous_[j++], Phase::Exit);
    } else if (order == 0) {
      Deliver(current_[i++], Phase::Stay);
      ++j;
    } else {
      Deliver(current_[i++], Phase::Enter);
    }
  }
  std::swap(current_, previous_);
  current_.clear();
}

// Pairs that still touch after this are reported as Enter again.
void ContactReport::Clear() {
  current_.clear();
  previous_.clear();
}

void ContactReport::Deliver(const Pair& pair, Phase phase) {
  for (int self = 0; self < 2; ++self) {
    const int other = 1 - self;
    Collider* mine = pair.side[self].collider.get();
    // Returning ends the pair for both sides, since each needs the other's collider.
    if (!mine || !pair.side[other].collider) return;
    // The collider's object, then its body's object when that is another one.
    GameObject* targets[2] = {mine->gameObject(), nullptr};
    if (Rigidbody* body = pair.side[self].body.get(); body && body->gameObject() != targets[0])
      targets[1] = body->gameObject();
    bool described = false;
    for (GameObject* target : targets) {
      if (!target || !target->activeInHierarchy()) continue;
      // Receivers are gathered as handles before any call, because a handler may change the
      // component list being walked.
      receivers_.clear();
      for (Component* c : target->components()) {
        // The pair's own collider and body handle no contacts: passed over without a cast,
        // which is most of the work on a heap of resting props.
        if (c == mine || c == pair.side[self].body.get()) continue;
        // Nor does a behaviour that leaves the pair's messages as Behaviour has them (empty).
        if (auto* b = ComponentCast<Behaviour>(c);
            b && b->Handles(pair.trigger ? Behaviour::kTriggers : Behaviour::kCollisions))
          receivers_.emplace_back(b);
      }
      for (std::size_t r = 0; r < receivers_.size(); ++r) {
        Behaviour* b = receivers_[r].get();
        if (!b || !b->isActiveAndEnabled()) continue;
        // An earlier handler may have destroyed either collider.
        Collider* theirs = pair.side[other].collider.get();
        if (!theirs || !pair.side[self].collider) return;
        if (pair.trigger) {
          switch (phase) {
            case Phase::Enter:
              b->OnTriggerEnter(theirs);
              break;
            case Phase::Stay:
              b->OnTriggerStay(theirs);
              break;
            case Phase::Exit:
              b->OnTriggerExit(theirs);
              break;
          }
          continue;
        }
        // Built only once a receiver is found, then shared by both targets of this side; the other
        // side needs its own, with the signs turned.
        if (!described) {
          Describe(pair, self, phase != Phase::Exit);
          described = true;
        }
        switch (phase) {
          case Phase::Enter:
            b->OnCollisionEnter(collision_);
            break;
          case Phase::Stay:
            b->OnCollisionStay(collision_);
            break;
          case Phase::Exit:
            b->OnCollisionExit(collision_);
            break;
        }
      }
    }
  }
}

void ContactReport::Describe(const Pair& pair, int self, bool withContacts) {
  const int other = 1 - self;
  Collider* mine = pair.side[self].collider.get();
  Collider* theirs = pair.side[other].collider.get();
  Rigidbody* body = pair.side[other].body.get();
  collision_.collider = theirs;
  collision_.rigidbody = body;
  collision_.gameObject = body ? body->gameObject() : theirs->gameObject();
  collision_.transform = collision_.gameObject->transform();
  // A body falling at (0, -3, 0) onto static ground sees (0, 3, 0).
  collision_.relativeVelocity = pair.side[other].velocity - pair.side[self].velocity;
  // Normals and impulse are stored for side 0, so side 1 gets them negated.
  const float sign = self == 0 ? 1.0f : -1.0f;
  collision_.impulse = pair.impulse * sign;
  collision_.contacts.clear();
  if (withContacts)
    for (int k = 0; k < pair.pointCount; ++k) {
      const Point& p = pair.points[k];
      collision_.contacts.push_back({p.point, p.normal * sign, mine, theirs, p.separation});
    }
}

}  // namespace ra
