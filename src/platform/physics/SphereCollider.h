#pragma once
// SphereCollider: a ball of `radius` around the centre; the largest scale axis scales it.

#include "platform/physics/Collider.h"

namespace ra {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace ra
