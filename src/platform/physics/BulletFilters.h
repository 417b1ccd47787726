#pragma once
// How the physics system tags Bullet objects, and the filters built on those tags (internal to
// the physics module and its benchmark).
//
// Tags:
//   collision shape   userIndex = the collider's layer, userIndex2 = that layer's collision row
//                     (bit i set: collides with layer i). A compound is untagged (-1): its
//                     children carry the tags.
//   collision object  userIndex2 = owner serial: a Rigidbody's serial on its body and on the
//                     trigger objects that follow it, 0 on static objects. Objects of one owner
//                     never meet.
// The broadphase group of an object is the union of its shapes' layer bits, its mask the union
// of their rows; the per-child test below then sorts out compounds with mixed layers.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include <cstdint>

namespace ra {

inline void TagShape(btCollisionShape* shape, int layer, std::uint32_t row) {
  shape->setUserIndex(layer);
  shape->setUserIndex2(static_cast<int>(row));
}

// False when two tagged shapes are on layers that ignore each other.
bool ShapesCollide(const btCollisionShape* a, const btCollisionShape* b);
// Installs ShapesCollide as Bullet's compound-child filters (process-wide, stateless).
void InstallChildShapeFilter();

// Broadphase filter: group/mask both ways, never two objects of the same owner, never two
// static objects.
struct OwnerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Makes `dispatcher` meet spheres with boxes in closed form (Bullet's sphere-box algorithm)
// rather than by its general convex test (GJK): the same shapes (the box shrunk by its margin
// and rounded by it, the sphere's radius), measured exactly and at a fraction of the cost. The
// diamonds are balls, and their pickups sphere triggers, among boxes.
void UseSphereBoxTest(btCollisionDispatcher& dispatcher);

// The shape a query hit: a compound's child by index, else the object's own shape.
const btCollisionShape* HitShape(const btCollisionObject* object, int childIndex);

// Nearest hit of a ray on the layers of `mask`, skipping triggers and one owner's objects.
struct ClosestRayHit : btCollisionWorld::RayResultCallback {
  ClosestRayHit(const btVector3& from, const btVector3& to, std::uint32_t mask, int ignoreOwner);
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override;

  btVector3 from, to;
  btVector3 point{0, 0, 0}, normal{0, 1, 0};
  int child = -1;  // compound child index of the hit, or -1
  std::uint32_t mask;
  int ignoreOwner;
};

// Earliest hit of a convex shape swept by one owner's body: skips triggers, the owner's own
// objects, layers the swept shape ignores, and surfaces the motion leaves (a body that
// already touches a floor must still see the wall ahead).
struct ClosestSweepHit : btCollisionWorld::ConvexResultCallback {
  ClosestSweepHit(const btCollisionShape* swept, const btVector3& motion, int owner, int group,
                  int mask);
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorld) override;

  const btCollisionShape* swept;
  btVector3 motion;
  const btCollisionObject* hit = nullptr;
  btVector3 normal{0, 0, 0};
  int owner, group, mask;
};

}  // namespace ra
