/*
 * Writes or reads an object's pose and optional velocities in one fixed order. A received pose
 * goes to glide_, which FixedUpdate steps, while received velocities go straight to the body.
 */
#include "platform/network/NetworkRigidbodySync.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/network/NetworkSyncValues.h"
#include "platform/physics/Rigidbody.h"

namespace ra {

using namespace network_detail;

void NetworkRigidbodySync::OnSerializeView(NetworkStream& stream) {
  Rigidbody* body = GetComponent<Rigidbody>();
  if (stream.isWriting()) {
    Write(stream, transform()->position());
    Write(stream, transform()->rotation());
    // Zeros stand in for a missing body, so the stream keeps its length.
    if (synchronizeVelocity) Write(stream, body ? body->velocity() : Vector3{});
    if (synchronizeAngularVelocity) Write(stream, body ? body->angularVelocity() : Vector3{});
    return;
  }
  // 7 pose floats plus 3 per velocity: 13 with both on, which is the size of f.
  const int count = 7 + (synchronizeVelocity ? 3 : 0) + (synchronizeAngularVelocity ? 3 : 0);
  float f[13];
  if (!Read(stream, f, count)) return;
  glide_.Receive(*transform(), {f[0], f[1], f[2]}, {f[3], f[4], f[5], f[6]},
                 Engine::Current().realTime(), teleportEnabled, teleportIfDistanceGreaterThan);
  // The angular velocity starts at f[10] when the velocity precedes it, else at f[7].
  int next = 7;
  if (synchronizeVelocity) {
    if (body) body->SetVelocity({f[next], f[next + 1], f[next + 2]});
    next += 3;
  }
  if (synchronizeAngularVelocity && body)
    body->SetAngularVelocity({f[next], f[next + 1], f[next + 2]});
}

void NetworkRigidbodySync::FixedUpdate() {
  glide_.Step(*transform(), Engine::Current().fixedDeltaTime());
}

}  // namespace ra
