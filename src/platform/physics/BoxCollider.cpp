#include "platform/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace ra {

void BoxCollider::SetSize(Vector3 size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale) const {
  const Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const Vector3 half = Vector3::Scale(Vector3::Max(size_, Vector3{}), s) * 0.5f;
  // Bullet's box keeps its margin inside the given size; a thin box needs a thinner margin.
  const float thinnest = std::max(std::min({half.x, half.y, half.z}), 1e-4f);
  auto box = std::make_unique<btBoxShape>(ToBt(Vector3::Max(half, Vector3{1e-4f, 1e-4f, 1e-4f})));
  box->setMargin(std::min(0.04f, 0.5f * thinnest));
  return box;
}

}  // namespace ra
