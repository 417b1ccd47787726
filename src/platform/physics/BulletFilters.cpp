#include "platform/physics/BulletFilters.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

namespace ra {

namespace {
bool InRow(int row, int layer) { return (static_cast<std::uint32_t>(row) >> layer) & 1u; }
}  // namespace

bool ShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
  const int la = a->getUserIndex(), lb = b->getUserIndex();
  if (la < 0 || lb < 0) return true;
  return InRow(a->getUserIndex2(), lb) && InRow(b->getUserIndex2(), la);
}

void InstallChildShapeFilter() {
  gCompoundChildShapePairCallback = &ShapesCollide;
  gCompoundCompoundChildShapePairCallback = &ShapesCollide;
}

bool OwnerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const int oa = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex2();
  const int ob = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex2();
  return oa <= 0 || oa != ob;
}

const btCollisionShape* HitShape(const btCollisionObject* object, int childIndex) {
  const btCollisionShape* shape = object->getCollisionShape();
  if (shape->isCompound() && childIndex >= 0) {
    auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < compound->getNumChildShapes()) return compound->getChildShape(childIndex);
  }
  return shape;
}

// --- rays -------------------------------------------------------------------------------------

ClosestRayHit::ClosestRayHit(const btVector3& f, const btVector3& t, std::uint32_t m, int ignore)
    : from(f), to(t), mask(m), ignoreOwner(ignore) {}

bool ClosestRayHit::needsCollision(btBroadphaseProxy* proxy) const {
  if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
  return ignoreOwner <= 0 || o->getUserIndex2() != ignoreOwner;
}

btScalar ClosestRayHit::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) {
  // A compound reports its child's index as the triangle index.
  const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  const int c = r.m_collisionObject->getCollisionShape()->isCompound() ? index : -1;
  const int layer = HitShape(r.m_collisionObject, c)->getUserIndex();
  if (layer >= 0 && !((mask >> layer) & 1u)) return m_closestHitFraction;
  if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  m_collisionObject = r.m_collisionObject;
  child = c;
  normal = normalInWorld ? r.m_hitNormalLocal
                         : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  point.setInterpolate3(from, to, r.m_hitFraction);
  return r.m_hitFraction;
}

// --- sweeps -----------------------------------------------------------------------------------

ClosestSweepHit::ClosestSweepHit(const btCollisionShape* s, const btVector3& m, int o, int g,
                                 int k)
    : swept(s), motion(m), owner(o), group(g), mask(k) {}

bool ClosestSweepHit::needsCollision(btBroadphaseProxy* proxy) const {
  if (!(proxy->m_collisionFilterGroup & mask) || !(group & proxy->m_collisionFilterMask))
    return false;
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
  return o->getUserIndex2() != owner;
}

btScalar ClosestSweepHit::addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                          bool normalInWorld) {
  const btCollisionObject* o = r.m_hitCollisionObject;
  const int c = o->getCollisionShape()->isCompound() && r.m_localShapeInfo
                    ? r.m_localShapeInfo->m_triangleIndex
                    : -1;
  if (!ShapesCollide(swept, HitShape(o, c))) return m_closestHitFraction;
  const btVector3 n =
      normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  // The normal points from the surface toward the swept shape: only surfaces the motion runs
  // into count.
  if (n.dot(motion) >= 0) return m_closestHitFraction;
  if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  hit = o;
  normal = n;
  return r.m_hitFraction;
}

}  // namespace ra
