#pragma once
// IgnoreUiRaycastWhenInactive: a pointer-hit filter. The element takes the pointer only while
// its object is active in the hierarchy.

#include "platform/engine/Behaviour.h"
#include "platform/ui/PointerEvents.h"

namespace ra::game {

class IgnoreUiRaycastWhenInactive : public Behaviour, public IRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override;
};

}  // namespace ra::game
