#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/physics/BulletMath.h"

namespace ra {

void MeshCollider::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vector3 scale) const {
  if (vertices_.size() < 4) return nullptr;
  auto hull = std::make_unique<btConvexHullShape>();
  for (const Vector3& v : vertices_) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
  hull->recalcLocalAabb();
  // The margin grows the hull outward; keep it small so a wedge stays a wedge.
  hull->setMargin(0.005f);
  hull->initializePolyhedralFeatures();
  return hull;
}

}  // namespace ra
