#pragma once
// MeshCollider: the convex hull of a set of points (local units, around the object's origin
// plus the centre). Concave meshes are not simulated: their hull stands in for them, which is
// what a moving body needs anyway. With fewer than four points the collider is inert.

#include <vector>

#include "platform/physics/Collider.h"

namespace ra {

class MeshCollider : public Collider {
 public:
  const std::vector<Vector3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vector3> vertices);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;

 private:
  std::vector<Vector3> vertices_;
};

}  // namespace ra
