/*
 * Writes a pose as seven floats on the owner's side; elsewhere reads them back into glide_, which
 * Update applies frame by frame.
 */
#include "platform/network/NetworkTransformSync.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/network/NetworkSyncValues.h"

namespace ra {

using namespace network_detail;

void NetworkTransformSync::OnSerializeView(NetworkStream& stream) {
  if (stream.isWriting()) {
    Write(stream, transform()->position());
    Write(stream, transform()->rotation());
    return;
  }
  float f[7];
  // A short or non-float packet leaves the current glide target untouched.
  if (!Read(stream, f, 7)) return;
  glide_.Receive(*transform(), {f[0], f[1], f[2]}, {f[3], f[4], f[5], f[6]},
                 Engine::Current().realTime(), false, 0);
}

void NetworkTransformSync::Update() { glide_.Step(*transform(), Engine::Current().deltaTime()); }

}  // namespace ra
