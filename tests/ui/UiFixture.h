#pragma once
// A headless engine with the UI system on a 1280x720 screen, and builders for canvases and
// elements placed in plain pixels so that hit points in the tests read like the layout.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace ra::test {

class UiFixture : public EngineFixture {
 protected:
  UiFixture() {
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    UiSystem::Install(engine());
  }
  ~UiFixture() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

 public:
  static GameObject* MakeCanvas(const std::string& name,
                                RenderMode mode = RenderMode::ScreenSpaceOverlay) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<Canvas>()->renderMode = mode;
    return g;
  }
  // An element whose rect is `r` in its parent's rect, measured from the parent's
  // bottom-left corner; with an Image (a raycast target) unless `image` is false.
  static GameObject* MakeElement(const std::string& name, GameObject* parent, Rect r,
                                 bool image = true) {
    GameObject* g = GameObject::Create(name, parent->transform());
    RectTransform* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    if (image) g->AddComponent<Image>();
    return g;
  }
  static std::vector<std::string> HitNames(Vector2 screen) {
    std::vector<std::string> names;
    Canvas::ForceUpdateCanvases();
    for (const RaycastResult& r : EventSystem::current()->RaycastAll(screen))
      names.push_back(r.gameObject->name);
    return names;
  }
};

// Writes the events it receives as "object:event" into a shared log.
class Recorder : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;

 protected:
  void Write(const char* what) {
    if (log) log->push_back(gameObject()->name + ":" + what);
  }
};

// Enter, exit, down, up and click.
class PointerRecorder : public Recorder,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Write("enter"); }
  void OnPointerExit(PointerEventData&) override { Write("exit"); }
  void OnPointerDown(PointerEventData&) override { Write("down"); }
  void OnPointerUp(PointerEventData&) override { Write("up"); }
  void OnPointerClick(PointerEventData&) override { Write("click"); }
};

// Begin drag, drag and end drag.
class DragRecorder : public Recorder,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Write("begindrag"); }
  void OnDrag(PointerEventData&) override { Write("drag"); }
  void OnEndDrag(PointerEventData&) override { Write("enddrag"); }
};

}  // namespace ra::test
