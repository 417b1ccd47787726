#pragma once
// Vectors and rotations in an observed stream: one float value per component.

#include <optional>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"
#include "platform/network/NetworkStream.h"

namespace ra::network_detail {

inline void Write(NetworkStream& s, Vector3 v) {
  s.SendNext(v.x);
  s.SendNext(v.y);
  s.SendNext(v.z);
}
inline void Write(NetworkStream& s, Quaternion q) {
  s.SendNext(q.x);
  s.SendNext(q.y);
  s.SendNext(q.z);
  s.SendNext(q.w);
}
// False when the stream runs out or holds something else than floats: the caller keeps what
// it had (a short or foreign packet must not move the copy to the origin).
inline bool Read(NetworkStream& s, float* out, int count) {
  for (int i = 0; i < count; ++i) {
    auto v = s.ReceiveNext();
    if (!v || !std::holds_alternative<float>(*v)) return false;
    out[i] = std::get<float>(*v);
  }
  return true;
}

}  // namespace ra::network_detail
