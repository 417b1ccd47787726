#pragma once
// HealthBarLayout: keeps the robots' floating health bars readable when robots bunch. Every
// frame, after the robots and the camera moved, it lays out the bars of the match's live
// robots on the screen, lowest on the screen first: a bar that would cover one already placed
// rises (straight up in the world) until it clears it by `gap` pixels. A bar's lift eases
// toward its place, so bars glide rather than jump as robots pass each other, and falls back
// to nothing once its robot stands alone again.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra {
class GameObject;
}

namespace ra::game {

class HealthBarLayout : public Behaviour {
 public:
  float gap = 10;       // pixels kept between two stacked bars
  float easeSpeed = 6;  // metres a second a bar's lift moves toward its place

  void LateUpdate() override;

 private:
  struct Bar {
    Ref<GameObject> panel;
    Vector3 home;    // its local position as the robot's builder left it
    float lift = 0;  // metres above home, now
  };
  // The remembered bar of `panel`, added (its home taken from where it is now) when new.
  Bar& Remember(GameObject* panel);

  std::vector<Bar> bars_;
};

}  // namespace ra::game
