#pragma once
// PoseGlide: how the copy of another game's object follows the poses that object's stream
// brings. Each received pose becomes the target; the copy covers the gap it saw at receipt
// within one stream interval (measured between receipts, so it follows the sender's rate), and
// jumps instead when teleporting is on and the gap is larger than the limit (after a respawn or
// a long stall, gliding across the arena would look worse than a jump).

#include <algorithm>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra {

class PoseGlide {
 public:
  // A pose from the stream, received at `now` (real seconds).
  void Receive(Transform& t, Vector3 position, Quaternion rotation, double now, bool teleport,
               float teleportDistance) {
    if (has_) interval_ = std::clamp(static_cast<float>(now - last_), kMinInterval, kMaxInterval);
    has_ = true;
    last_ = now;
    position_ = position;
    rotation_ = rotation;
    distance_ = Vector3::Distance(t.position(), position);
    angle_ = Quaternion::Angle(t.rotation(), rotation);
    if (teleport && distance_ > teleportDistance) t.SetPositionAndRotation(position, rotation);
  }
  // Moves `t` toward the target over `dt` seconds.
  void Step(Transform& t, float dt) const {
    if (!has_) return;
    const float share = dt / interval_;
    t.SetPositionAndRotation(Vector3::MoveTowards(t.position(), position_, distance_ * share),
                             Quaternion::RotateTowards(t.rotation(), rotation_, angle_ * share));
  }

 private:
  // Streams come 10 to 100 times a second; outside that the interval is a stall or a burst.
  static constexpr float kMinInterval = 0.01f;
  static constexpr float kMaxInterval = 0.1f;

  bool has_ = false;
  double last_ = 0;
  float interval_ = 0.025f;  // 40 streams a second until measured
  Vector3 position_;
  Quaternion rotation_;
  float distance_ = 0;
  float angle_ = 0;
};

}  // namespace ra
