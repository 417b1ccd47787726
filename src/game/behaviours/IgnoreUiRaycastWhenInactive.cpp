/*
 * Decides pointer hits by the object's active state alone, wherever they land.
 */
#include "game/behaviours/IgnoreUiRaycastWhenInactive.h"

#include "platform/engine/GameObject.h"

namespace ra::game {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vector2, Camera*) {
  return gameObject()->activeInHierarchy();
}

}  // namespace ra::game
