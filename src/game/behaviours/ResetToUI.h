#pragma once
// ResetToUI: a fixed placement for a part shown on its own in the garage or shop view. When it
// starts on an object of the layer "UI" with shouldAlign set, the object takes the local
// position, rotation (Euler degrees) and scale below. Anywhere else it does nothing; the robot
// builder clears shouldAlign on garage robots, whose parts sit on their body's markers.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class ResetToUI : public Behaviour {
 public:
  bool shouldAlign = true;
  Vector3 Pos;
  Vector3 rotation;  // Euler angles, degrees
  Vector3 scale{1, 1, 1};

  void Start() override;
};

}  // namespace ra::game
