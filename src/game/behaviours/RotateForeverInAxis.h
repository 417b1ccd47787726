#pragma once
// RotateForeverInAxis: the turntable under display objects (the garage robot, shop models).
// Every frame, angles in degrees per frame (not scaled by time):
//   autoRotate  spins at rotationSpeed about myAxis (see Update for the pivot of each axis);
//   otherwise   while the pointer is held anywhere on the screen, a horizontal drag turns the
//               object one degree per pixel (dragging right turns it the other way); with no
//               pointer held it drifts at rotationSpeed / 100 about the vertical.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class RotateForeverInAxis : public Behaviour {
 public:
  enum class axis { X = 0, Y = 1, Z = 2 };

  float rotationSpeed = 1;
  axis myAxis = axis::X;
  bool autoRotate = true;
  bool rotateWhenNotPressed = false;  // despite the name: true while the pointer is held
  float check = 1.25f;
  Vector2 lastPos;  // the pointer's position in the last held frame, pixels

  void Update() override;
};

}  // namespace ra::game
