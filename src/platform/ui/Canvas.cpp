/*
 * Lists each canvas from constructor to destructor and picks the root canvases out of that list,
 * leaving layout itself to UiSystem.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/LiveInstances.h"
#include "platform/engine/WalkOrder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace ra {

Canvas::Canvas() { LiveInstances<Canvas>::Add(this); }
Canvas::~Canvas() { LiveInstances<Canvas>::Remove(this); }

std::vector<Canvas*> Canvas::rootCanvases() {
  std::vector<Canvas*> out = LiveInstances<Canvas>::Live();
  // isRootCanvas looks only at parents, so the GetComponent test is what drops a second canvas on
  // the same object.
  std::erase_if(out,
                [](Canvas* c) { return c->GetComponent<Canvas>() != c || !c->isRootCanvas(); });
  SortInWalkOrder(out);
  return out;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::ForceUpdateCanvases() {
  // Without a current UiSystem there is nothing to lay out and the call does nothing.
  if (UiSystem* ui = UiSystem::Current()) ui->LayoutNow();
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace ra
