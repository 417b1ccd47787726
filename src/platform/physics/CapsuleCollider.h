#pragma once
// CapsuleCollider: a cylinder with round caps along one local axis (direction 0 = x, 1 = y,
// 2 = z). `height` is the full length, caps included; a height below two radii is a sphere.

#include "platform/physics/Collider.h"

namespace ra {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // 0, 1 or 2

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  float radius_ = 0.5f, height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace ra
