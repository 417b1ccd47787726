#pragma once
// TopDpwnCamera: follows a showcase vehicle from above. Every physics step the camera moves
// towards the target's position plus cam_offset by the share smooth × step time of the way;
// holding Q yaws it about its own vertical axis by rotSpeed degrees per second, holding E the
// other way.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class TopDpwnCamera : public Behaviour {
 public:
  Ref<Transform> cam_target;
  float smooth = 0.5f;
  Vector3 cam_offset;
  float rotSpeed = 50;
  Vector3 start_angle;  // not read

  void FixedUpdate() override;
};

}  // namespace ra::game
