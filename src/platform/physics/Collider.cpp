#include "platform/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/physics/PhysicsSystem.h"

namespace ra {

Collider::Collider(bool wheel) : isWheel_(wheel) {}

// The system has let go of the Bullet objects by now: OnDisable runs before destruction.
Collider::~Collider() = default;

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Find()) s->Register(this);
}

void Collider::OnDisable() {
  if (system_) system_->Unregister(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
  if (center_ == center) return;
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (system_) {
    system_->Invalidate(this);
  } else {
    shape_.reset();
  }
}

}  // namespace ra
