#pragma once
// Physics: scene queries and the layer collision matrix of the running engine's physics
// system (InstallPhysics). Queries see the world as of the last step plus any objects added,
// removed or moved since (the world is brought up to date first).
//
// The project file's "physics" section (every key optional; InstallPhysics applies it):
//   "physics": { "gravity": [0, -9.81, 0],             m/s²
//                "fixedTimestep": 0.02,                s per fixed step, one physics step each
//                "ignoreLayerCollisions": [["Player", "UI"], ["CPU", 5]] }
// The last is a list of layer pairs (names or numbers 0..31) that do not collide.

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector.h"

namespace ra {

class Collider;
class Rigidbody;
class Transform;

// When a query first brings the world up to date with the scene (every collider where its
// Transform now is: a sync walks them all).
enum class QuerySync {
  Now,           // every query: it sees every move made before it
  OncePerFrame,  // the frame's first such query; its later ones see the world as that one did
                 // (many rays cast after things moved, as the blob shadows' are)
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;    // good for the call only
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null
  Transform* transform = nullptr;  // the collider's transform
};

class Physics {
 public:
  static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
  // Every layer but "Ignore Raycast" (2).
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);

  // The nearest non-trigger collider on `layerMask`'s layers along the ray, within
  // `maxDistance` (m); false when nothing is hit or physics is not installed.
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                      QuerySync sync = QuerySync::Now);

  // Acceleration of every body that uses gravity (m/s²).
  static Vector3 gravity();
  static void SetGravity(Vector3 gravity);

  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace ra
