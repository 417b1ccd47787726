/*
 * Finds the RectTransform on a UI component's object and, on waking, adds one if it is missing.
 */
#include "platform/ui/UIBehaviour.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ra {

RectTransform* UIBehaviour::rectTransform() const { return GetComponent<RectTransform>(); }

void UIBehaviour::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace ra
