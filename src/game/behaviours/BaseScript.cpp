#include "game/behaviours/BaseScript.h"

#include "platform/engine/Transform.h"

namespace ra::game {

void BaseScript::openTheDoor(DOOR door) {
  Ref<GameObject> which;
  if (door == DOOR::LEFT) which = leftDoor;
  if (door == DOOR::RIGHT) which = RightDoor;
  if (!which) return;
  // Opening a door that is still sinking sends it 3 units below where it stands now.
  std::erase_if(sinking_, [&](const Sinking& s) { return s.door == which; });
  sinking_.push_back({which, which->transform()->position().y - kSinkDepth});
}

void BaseScript::FixedUpdate() {
  std::erase_if(sinking_, [](const Sinking& s) {
    if (!s.door) return true;
    Transform* t = s.door->transform();
    if (t->position().y <= s.stopBelow) return true;
    t->SetPosition(t->position() + t->up() / -kStepPerFixed);
    return false;
  });
}

}  // namespace ra::game
