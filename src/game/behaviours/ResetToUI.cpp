/*
 * Places an object once, at Start, when both its layer and its flag allow it; changing the fields
 * afterwards moves nothing here.
 */
#include "game/behaviours/ResetToUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"

namespace ra::game {

void ResetToUI::Start() {
  if (gameObject()->layer != LayerMask::NameToLayer("UI") || !shouldAlign) return;
  Transform* t = transform();
  t->SetLocalPosition(Pos);
  t->SetLocalRotation(Quaternion::Euler(rotation));
  t->SetLocalScale(scale);
}

}  // namespace ra::game
