/*
 * Sets a shop list's scroll position from several lifecycle calls. The ScrollRect is looked up on
 * each use, and an object without one is left alone.
 */
#include "game/shop/BodiesPanel.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ScrollRect.h"

namespace ra::game {

void BodiesPanel::ScrollToTop() {
  if (auto* list = gameObject()->GetComponent<ScrollRect>()) list->SetVerticalNormalizedPosition(1);
}

void BodiesPanel::Awake() { ScrollToTop(); }

void BodiesPanel::Start() {
  ScrollToTop();
  Invoke(&BodiesPanel::SetPosAfteDelay, 0.03f);
}

void BodiesPanel::OnEnable() {
  Debug::Log("Setting Pos ");
  ScrollToTop();
}

void BodiesPanel::SetPosAfteDelay() { ScrollToTop(); }

void BodiesPanel::Update() {
  // vertPos starts at 0, so switching on setPos alone holds the list at its bottom.
  if (!setPos) return;
  if (auto* list = gameObject()->GetComponent<ScrollRect>())
    list->SetVerticalNormalizedPosition(vertPos);
}

}  // namespace ra::game
