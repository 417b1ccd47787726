#include "platform/physics/BulletFilters.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace ra {

namespace {

bool InRow(int row, int layer) { return (static_cast<std::uint32_t>(row) >> layer) & 1u; }

// Where the segment from→to (in a box's frame) enters the box of half extents `h`: fraction
// along the segment and outward normal. False when it misses or starts inside.
bool EnterBox(const btVector3& from, const btVector3& to, const btVector3& h, float& fraction,
              btVector3& normal) {
  const btVector3 d = to - from;
  float enter = 0, exit = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(from[i]) > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - from[i]) / d[i], t1 = (h[i] - from[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (axis < 0) return false;
  normal.setZero();
  normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  fraction = enter;
  return true;
}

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
  // Two static objects never meet: both are asleep for good, so Bullet would never test the
  // pair, but it would keep it, and static triggers moved by a script (drawn arms of a hundred
  // overlapping segments) would find each other again on every move.
  if (oa == 0 && ob == 0) return false;
  return oa < 0 || oa != ob;
}

void UseSphereBoxTest(btCollisionDispatcher& dispatcher) {
  // Stateless but for the order flag; shared by every dispatcher of the process.
  static btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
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
    : from(f), to(t), mask(m), ignoreOwner(ignore) {
  // Bullet's default ray against convex shapes stops a millimetre or so short of the surface,
  // with a different error every step: a wheel resting on it would jitter. The GJK cast is
  // much closer; boxes (floors, walls) are then solved exactly below.
  m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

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
  const btCollisionShape* shape = HitShape(r.m_collisionObject, c);
  const int layer = shape->getUserIndex();
  if (layer >= 0 && !((mask >> layer) & 1u)) return m_closestHitFraction;
  float fraction = r.m_hitFraction;
  btVector3 n = normalInWorld
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    btTransform frame = r.m_collisionObject->getWorldTransform();
    if (c >= 0)
      frame = frame * static_cast<const btCompoundShape*>(r.m_collisionObject->getCollisionShape())
                          ->getChildTransform(c);
    const btTransform inverse = frame.inverse();
    btVector3 local;
    if (EnterBox(inverse * from, inverse * to,
                 static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction,
                 local))
      n = frame.getBasis() * local;
  }
  if (fraction > m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = fraction;
  m_collisionObject = r.m_collisionObject;
  child = c;
  normal = n;
  point.setInterpolate3(from, to, fraction);
  return fraction;
}

// --- sweeps -----------------------------------------------------------------------------------

ClosestSweepHit::ClosestSweepHit(const btCollisionShape* s, const btVector3& m, int o, int g, int k)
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
  // into count. A floor the body slides on comes back at fraction 0 with its normal a hair
  // off square to the motion; anything met at less than about 3 degrees is left to the
  // contact solver (at that angle a step moves a few centimetres into it at most).
  if (n.dot(motion) >= -0.05f * motion.length()) return m_closestHitFraction;
  if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  hit = o;
  normal = n;
  return r.m_hitFraction;
}

}  // namespace ra
