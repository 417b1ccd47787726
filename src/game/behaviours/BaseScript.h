#pragma once
// BaseScript: an arena's two gates. openTheDoor sinks one of them 3 units into the ground
// along its own down axis, 0.02 per physics step (about 150 steps), and leaves it there. The
// match opens both when a stage starts; scene triggers may call it too. TOP and BOTTOM name
// no gate and do nothing.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class BaseScript : public Behaviour {
 public:
  enum class DOOR { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3 };
  static constexpr float kSinkDepth = 3;      // world units below the height it opened at
  static constexpr float kStepPerFixed = 50;  // the step is the door's up axis / 50

  Ref<GameObject> leftDoor;
  Ref<GameObject> RightDoor;

  void openTheDoor(DOOR door);
  void FixedUpdate() override;

 private:
  struct Sinking {
    Ref<GameObject> door;
    float stopBelow;  // world height it sinks to
  };
  std::vector<Sinking> sinking_;
};

}  // namespace ra::game
