/*
 * Turns a radius, height and axis into a Bullet shape. Setters ignore unchanged values, so only a
 * real change makes the shape stale through ShapeChanged; CreateShape later reads all three fields
 * together.
 */
#include "platform/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace ra {

void CapsuleCollider::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (height_ == height) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Debug::LogWarning("CapsuleCollider on '" + name() + "': direction " + std::to_string(axis) +
                      " is not 0 (x), 1 (y) or 2 (z); keeping " + std::to_string(direction_));
    return;
  }
  if (direction_ == axis) return;
  direction_ = axis;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vector3 scale) const {
  const float along = std::fabs(scale[direction_]);
  const float across =
      std::max(std::fabs(scale[(direction_ + 1) % 3]), std::fabs(scale[(direction_ + 2) % 3]));
  const float r = std::max(radius_ * across, 1e-4f);
  // Bullet's capsule height is the straight part alone, so both caps come off: the defaults at
  // scale 1 give 2 - 2 * 0.5 = 1. At scale (2, 1, 3) along y, r is 1.5 and the result is -1, hence
  // the sphere.
  const float cylinder = height_ * along - 2.0f * r;
  if (cylinder <= 0) return std::make_unique<btSphereShape>(r);
  switch (direction_) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(r, cylinder);
  }
}

}  // namespace ra
