#pragma once
// BoxCollider: a box of `size` (full edge lengths, local units) around the centre.

#include "platform/physics/Collider.h"

namespace ra {

class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace ra
