/*
 * Forwards each static call to the current engine's physics system, looked up afresh every time,
 * so nothing is cached here when engines change.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Debug.h"
#include "platform/physics/PhysicsSystem.h"

namespace ra {

namespace {
// Null when no engine is current or it has no physics system; each such call logs an error, so
// callers need only pick a fallback.
PhysicsSystem* Require(const char* what) {
  PhysicsSystem* s = PhysicsSystem::Find();
  if (!s)
    Debug::LogError(std::string("Physics.") + what +
                    ": physics is not installed; call InstallPhysics at start-up");
  return s;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QuerySync sync) {
  PhysicsSystem* s = Require("Raycast");
  // On false, `hit` keeps whatever the caller had in it.
  return s && s->Raycast(origin, direction, hit, maxDistance, layerMask, sync);
}

Vector3 Physics::gravity() {
  PhysicsSystem* s = Require("gravity");
  return s ? s->gravity() : kDefaultGravity;
}

void Physics::SetGravity(Vector3 gravity) {
  // Without a system the value is dropped, not kept for a later install.
  if (PhysicsSystem* s = Require("SetGravity")) s->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // Takes effect at the next sync, which queues every collider again.
  if (PhysicsSystem* s = Require("IgnoreLayerCollision"))
    s->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsSystem* s = Require("GetIgnoreLayerCollision");
  return s && s->GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace ra
