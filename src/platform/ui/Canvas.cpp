#include "platform/ui/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/WalkOrder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace ra {

namespace {

// Every Canvas alive in any engine's object table, in no particular order. Objects are only
// made and deleted on the main thread.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

}  // namespace

Canvas::Canvas() { Registry().push_back(this); }
Canvas::~Canvas() { std::erase(Registry(), this); }

std::vector<Canvas*> Canvas::rootCanvases() {
  const ObjectTable& table = ObjectTable::Current();
  std::vector<Canvas*> out;
  for (Canvas* c : Registry())
    if (c->gameObject() && table.Resolve(c->id()) == c && c->isActiveAndEnabled() &&
        c->GetComponent<Canvas>() == c && c->isRootCanvas())
      out.push_back(c);
  SortInWalkOrder(out);
  return out;
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::ForceUpdateCanvases() {
  if (UiSystem* ui = UiSystem::Current()) ui->LayoutNow();
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace ra
