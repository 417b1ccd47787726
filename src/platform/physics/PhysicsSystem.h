#pragma once
// PhysicsSystem: the engine system that owns the Bullet world of the loaded scene and steps it
// once per engine fixed step (stepSimulation(dt, 0): one step of exactly dt, no interpolation,
// deterministic for the same scene and inputs).
//
// Each fixed step, after FixedUpdate:
//   1. bring the world up to date with the scene: new, removed, re-parented, re-layered,
//      rescaled and moved colliders; bodies whose Transform a script moved; pushes collected
//      by AddForce;
//   2. step (the wheels run in Bullet's pre-tick callback), sweep fast bodies so they do not
//      pass through thin walls, clamp spin, and write every moving body's pose back to its
//      Transform;
//   3. record the contacts as plain data, compare with the previous step and deliver
//      enter/stay/exit to the behaviours of both sides (see ContactReport.h).
// The world is replaced when a scene unloads; objects kept across the load move into the new
// one.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;

namespace ra {

class Collider;
class ContactReport;
class Engine;
class Rigidbody;
class WheelCollider;
struct RaycastHit;

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The running engine's physics system, or null when physics is not installed.
  static PhysicsSystem* Find();

  void FixedStep(float dt) override;
  void SceneUnloaded() override;

  // Layer collision matrix (all pairs collide until told otherwise). A change applies to
  // bodies, triggers, wheels and rays from the next step or query on.
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);
  // Reads a "physics" section of the project file (see Physics.h for its shape) into this
  // system and `engine`'s fixed step; bad entries are logged naming `where` and skipped.
  void ApplySettings(const nlohmann::json& section, std::string_view where, Engine& engine);

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
               QuerySync sync = QuerySync::Now);
  // Brings the world up to date with the scene without stepping (queries do this first).
  void SyncTransforms();

  // The Bullet world, for tests and the benchmark.
  btDiscreteDynamicsWorld& bulletWorld();

  // --- component hooks (Rigidbody, Collider) -------------------------------------------------
  void Register(Rigidbody* body);
  void Unregister(Rigidbody* body);
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  // The collider's shape, trigger flag or centre changed: rebuild it before the next step.
  void Invalidate(Collider* collider);

 private:
  friend class ContactReport;
  struct World;

  void ReadIgnoredPairs(const nlohmann::json& pairs, const std::string& path);

  // Step phases.
  void SyncIn();
  void CheckBody(Rigidbody* rb);
  void CheckCollider(Collider* c);
  void ResolveQueued();
  void Resolve(Collider* c);
  void Detach(Collider* c);
  void Queue(Collider* c);
  void UpdateMass(Rigidbody* rb);
  void UpdateWheels(Rigidbody* rb);
  void PlaceTriggers(Rigidbody* rb);
  void ApplyPushes(Rigidbody* rb);
  void SweepFastBodies();
  void WriteBack();
  static void PreTick(btDynamicsWorld* world, float dt);  // Bullet's pre-tick callback
  void RunWheels(float dt);
  // The collider a query or contact hit: a body's compound child (its one collider when the
  // body collides without a compound, child -1), or a collider's own object.
  static Collider* ColliderAt(const btCollisionObject* object, int child);

  // World membership.
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void AddObject(Collider* c);
  void RemoveObject(Collider* c);
  void WakeAround(const btCollisionObject* object);
  // Wakes every body whose bounds meet a box a static object left or entered in this sync.
  void WakeMoved();
  void ResetWorld();

  Vector3 gravity_ = Physics::kDefaultGravity;  // before world_: the world is made with it
  std::unique_ptr<World> world_;
  std::unique_ptr<ContactReport> contacts_;
  CollisionMatrix matrix_;
  bool matrixChanged_ = false;
  int frameSynced_ = -1;              // the frame whose first QuerySync::OncePerFrame query synced
  std::vector<Rigidbody*> bodies_;    // registered, in registration order
  std::vector<Collider*> colliders_;  // registered, swap-removed
  std::vector<Ref<Collider>> queue_;  // colliders to (re)resolve before the next step
  int nextSerial_ = 1;
};

// Adds the physics system to `engine` and returns it. Call it once the project file is loaded
// (Content::LoadProject): the project's "physics" section, if any, is applied here.
PhysicsSystem* InstallPhysics(Engine& engine);

}  // namespace ra
