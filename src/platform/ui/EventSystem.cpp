/*
 * Turns the polled mouse and keyboard state into handler calls on scene objects. Process()
 * hit-tests the laid-out frames, then runs hover, press, drag, release, scroll and keyboard steps
 * in that order, each reading what the earlier ones left in data_, hovered_ and selected_. An
 * event goes to the nearest object, from the hit one upwards, that has an enabled handler, found
 * by HandlerOf and called by Execute. Handlers may delete objects or move focus, so state is held
 * in Refs and read again after calls. Reset() puts the state back to that of a first frame.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace ra {

namespace {

// Calls fn on every active, enabled component of g implementing I. True when there was one.
template <class I, class Fn>
bool Execute(GameObject* g, Fn fn) {
  if (!g) return false;
  const Ref<GameObject> keep(g);
  bool any = false;
  // The targets are gathered before any call, because a handler may add or remove components and
  // so change the list being walked. The Refs read null once their component is gone, which the
  // second loop tests before each call.
  std::vector<Ref<Component>> targets;
  for (Component* c : g->components())
    if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) targets.emplace_back(c);
  for (const Ref<Component>& r : targets) {
    Component* c = r.get();
    if (!c || !keep || !c->isActiveAndEnabled()) continue;  // an earlier handler removed it
    fn(*dynamic_cast<I*>(c));
    any = true;
  }
  return any;
}

// Asks the same question as Execute without calling anything, so HandlerOf can pick a receiver
// before an event is sent.
template <class I>
bool Handles(const GameObject* g) {
  for (Component* c : g->components())
    if (dynamic_cast<I*>(c) && c->isActiveAndEnabled()) return true;
  return false;
}

// The nearest object from g upwards that handles I.
template <class I>
GameObject* HandlerOf(GameObject* g) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    if (Handles<I>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// The nearest object from g upwards that takes focus when pressed.
GameObject* FocusOnPressOf(GameObject* g) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
    for (Component* c : t->gameObject()->components())
      if (auto* s = dynamic_cast<ISelectHandler*>(c);
          s && s->selectOnPress() && c->isActiveAndEnabled())
        return t->gameObject();
  return nullptr;
}

// An object counts as its own ancestor here, so HandleEnterExit keeps an object hovered when the
// pointer moves onto one of its children.
bool IsAncestorOrSelf(const GameObject* a, const GameObject* of) {
  for (const Transform* t = of ? of->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == a) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::current() {
  UiSystem* ui = UiSystem::Current();
  return ui ? &ui->events() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
  const EventSystem* e = current();
  return e && e->overUi_;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<RaycastResult> hits;
  // Frames and their nodes are stored in drawing order, so both are walked backwards to get the
  // topmost hit first.
  for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
    Vector2 p;
    if (!f->ScreenToCanvas(screen, p)) continue;
    for (auto n = f->nodes.rbegin(); n != f->nodes.rend(); ++n) {
      // The clip is tested in canvas space, the rect further down in the element's own space.
      // Taking the point back through the inverse matrix keeps the rect test right for rotated or
      // scaled elements.
      if (!n->clip.Contains(p)) continue;
      GameObject* g = n->rect->gameObject();
      bool target = false;
      for (Graphic* gr : g->GetComponents<Graphic>())
        target = target || (gr->raycastTarget && gr->isActiveAndEnabled());
      if (!target) continue;
      const Vector3 local = n->toCanvas.inverse().MultiplyPoint3x4({p.x, p.y, 0});
      if (!n->rect->rect().Contains({local.x, local.y})) continue;
      bool valid = true;
      for (const Transform* t = g->transform(); t && valid; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
          auto* filter = dynamic_cast<IRaycastFilter*>(c);
          if (filter && c->enabled() && !filter->IsRaycastLocationValid(screen, f->camera)) {
            valid = false;
            break;
          }
        }
        // The break comes after the canvas object's own components were asked, so a filter on the
        // canvas counts but one above it does not.
        if (t == f->canvas->transform()) break;
      }
      if (valid) hits.push_back({g, f->camera});
    }
  }
  return hits;
}

void EventSystem::SetSelectedGameObject(GameObject* g) {
  if (selected_.get() == g) return;
  GameObject* old = selected_.get();
  // The new selection is stored before OnDeselect runs, so the old object already sees it and a
  // repeated call with the same object returns at once. If OnDeselect selects something else, g is
  // no longer selected and gets no OnSelect.
  selected_ = g;
  Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (selected_.get() == g) Execute<ISelectHandler>(g, [](ISelectHandler& h) { h.OnSelect(); });
}

// Forgets everything without telling anyone: no exit, pointer up, end drag or deselect calls are
// made.
void EventSystem::Reset() {
  data_ = {};
  hovered_.clear();
  selected_.reset();
  overUi_ = false;
  first_ = true;
}

void EventSystem::Process() {
  const Vector2 pos = static_cast<Vector2>(Input::mousePosition());
  // On the first frame after construction or Reset() there is no earlier position, so the delta is
  // zero rather than a jump from the origin.
  data_.delta = first_ ? Vector2{} : pos - data_.position;
  data_.position = pos;
  data_.scrollDelta = Input::mouseScrollDelta();
  data_.button = 0;
  first_ = false;

  const auto hits = RaycastAll(pos);
  const RaycastResult top = hits.empty() ? RaycastResult{} : hits.front();
  overUi_ = top.gameObject != nullptr;

  HandleEnterExit(top.gameObject);
  if (Input::GetMouseButtonDown(0)) Press(top);
  // Runs after Press, which sets pointerDrag, and before Release, which clears it. Testing the
  // button-up as well delivers the movement of the release frame before the drag ends.
  if (data_.pointerDrag && (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))) Drag();
  if (Input::GetMouseButtonUp(0)) Release(top);
  if (data_.scrollDelta.y != 0)
    Execute<IScrollHandler>(HandlerOf<IScrollHandler>(top.gameObject),
                            [&](IScrollHandler& h) { h.OnScroll(data_); });
  Navigate();
}

std::vector<EventSystem::Control> EventSystem::Controls(GameObject*& panel) const {
  panel = nullptr;
  // Candidates are gathered first and filtered at the end, because the topmost panel is only known
  // after the last node: each open panel found later replaces the one before.
  std::vector<std::pair<Control, const Transform*>> all;
  for (const UiCanvasFrame& f : frames_) {
    for (const UiNode& n : f.nodes) {
      GameObject* g = n.rect->gameObject();
      if (Panel* p = g->GetComponent<Panel>(); p && p->isActiveAndEnabled()) panel = g;
      Selectable* s = g->GetComponent<Selectable>();
      if (!s || !s->IsInteractable() || !(dynamic_cast<Button*>(s) || dynamic_cast<InputField*>(s)))
        continue;
      const Rect r = n.rect->rect();
      const Vector3 inCanvas = n.toCanvas.MultiplyPoint3x4({r.center().x, r.center().y, 0});
      if (!n.clip.Contains({inCanvas.x, inCanvas.y})) continue;  // scrolled out of sight
      const Vector3 w = f.canvasToWorld.MultiplyPoint3x4(inCanvas);
      all.push_back({{g, {w.x, w.y}}, g->transform()});
    }
  }
  std::vector<Control> controls;
  for (const auto& [c, t] : all)
    if (!panel || t->IsChildOf(panel->transform())) controls.push_back(c);
  return controls;
}

void EventSystem::Navigate() {
  GameObject* sel = selected_.get();
  if (sel && !sel->activeInHierarchy()) {  // hidden since: its OnDisable let go already
    selected_.reset();
    sel = nullptr;
  }
  // Submit runs before the selection is read again below, since a handler may move focus or hide
  // the selected object.
  if (Input::GetKeyDown(KeyCode::Return) && sel)
    Execute<ISubmitHandler>(sel, [](ISubmitHandler& h) { h.OnSubmit(); });
  if (Input::GetKeyDown(KeyCode::Escape)) {
    if (!Execute<ICancelHandler>(sel, [](ICancelHandler& h) { h.OnCancel(); })) {
      GameObject* top = nullptr;
      // Called only for its panel result; the list of controls is dropped.
      Controls(top);
      if (Panel* p = top ? top->GetComponent<Panel>() : nullptr; p && p->closeOnEscape) p->Close();
    }
    return;
  }
  sel = selected_.get();
  const InputField* field = sel ? sel->GetComponent<InputField>() : nullptr;
  const bool editing = field && field->isFocused();
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  Vector2 direction;
  if (Input::GetKeyDown(KeyCode::UpArrow)) direction = {0, 1};
  if (Input::GetKeyDown(KeyCode::DownArrow)) direction = {0, -1};
  if (!editing && Input::GetKeyDown(KeyCode::LeftArrow)) direction = {-1, 0};
  if (!editing && Input::GetKeyDown(KeyCode::RightArrow)) direction = {1, 0};
  const bool tab = Input::GetKeyDown(KeyCode::Tab);
  if (!tab && direction == Vector2{}) return;

  GameObject* panel = nullptr;
  const std::vector<Control> controls = Controls(panel);
  if (controls.empty()) return;
  const auto at = std::find_if(controls.begin(), controls.end(),
                               [&](const Control& c) { return c.object == sel; });
  GameObject* next = nullptr;
  // The selection is also missing from the list when it is scrolled out of sight, not interactable
  // or outside the open panel; Tab then starts afresh as if nothing were selected.
  if (at == controls.end()) {
    if (!tab) return;
    next = shift ? controls.back().object : controls.front().object;
    if (!shift)
      for (const Control& c : controls)
        if (c.object->GetComponent<Selectable>()->selectFirst) {
          next = c.object;
          break;
        }
  } else if (tab) {
    const auto i = static_cast<std::size_t>(at - controls.begin());
    const std::size_t n = controls.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 3
    // controls, Shift+Tab from 0 gives (0 + 3 - 1) % 3 = 2, and Tab from 2 gives 3 % 3 = 0.
    next = controls[shift ? (i + n - 1) % n : (i + 1) % n].object;
  } else {
    // The nearest control ahead, a sideways step costing twice a step ahead.
    float best = 1e30f;
    for (const Control& c : controls) {
      const Vector2 v = c.centre - at->centre;
      const float ahead = Vector2::Dot(v, direction);
      if (c.object == sel || ahead <= 0.5f) continue;
      // The second vector is the direction turned a quarter, so its dot product is the sideways
      // distance. Going up, a control at offset (10, 30) scores 30 + 2 * 10 = 50 and loses to one
      // at (0, 45), which scores 45.
      const float score = ahead + 2 * std::abs(Vector2::Dot(v, {direction.y, -direction.x}));
      if (score < best) best = score, next = c.object;
    }
  }
  if (next) SetSelectedGameObject(next);
}

void EventSystem::HandleEnterExit(GameObject* enter) {
  GameObject* current = data_.pointerEnter.get();
  // Two nulls do not return early: the entered object may have been deleted, which reads as null,
  // while its ancestors in hovered_ still wait for their exit.
  if (current == enter && current) return;
  // Objects still hovered but no longer under the pointer (or gone) get their exit.
  std::vector<Ref<GameObject>> keep;
  std::vector<Ref<GameObject>> leaving;
  for (const Ref<GameObject>& h : hovered_) {
    if (!h) continue;
    if (enter && IsAncestorOrSelf(h.get(), enter))
      keep.push_back(h);
    else
      leaving.push_back(h);
  }
  data_.pointerEnter = enter;
  // Innermost first: hovered_ is kept innermost first.
  for (const Ref<GameObject>& h : leaving)
    Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data_); });
  // Example: with hovered_ as A, P, Root and the pointer moving to B, another child of P, A gets
  // its exit, P and Root are kept, only B is entered, and the list becomes B, P, Root.
  hovered_ = keep;
  if (!enter) return;
  std::vector<GameObject*> entering;
  for (Transform* t = enter->transform(); t; t = t->parent()) {
    GameObject* g = t->gameObject();
    if (std::any_of(hovered_.begin(), hovered_.end(),
                    [&](const Ref<GameObject>& h) { return h.get() == g; }))
      break;  // the common ancestor: it and everything above stay entered
    entering.push_back(g);
  }
  // hovered_ stays innermost first: the new objects go in front of the kept ones.
  std::vector<Ref<GameObject>> now(entering.begin(), entering.end());
  now.insert(now.end(), hovered_.begin(), hovered_.end());
  hovered_ = std::move(now);
  for (GameObject* g : entering)
    Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data_); });
}

void EventSystem::Press(const RaycastResult& hit) {
  data_.eligibleForClick = true;
  data_.dragging = false;
  data_.useDragThreshold = true;
  data_.pressPosition = data_.position;
  data_.pressEventCamera = hit.camera;

  // A press elsewhere than the focused field takes focus away; a press on a selectable
  // element gives it focus.
  GameObject* select = FocusOnPressOf(hit.gameObject);
  // A press on empty space or on an element that takes no focus gives null here, which clears the
  // selection.
  if (select != selected_.get()) SetSelectedGameObject(select);

  GameObject* pressed = HandlerOf<IPointerDownHandler>(hit.gameObject);
  if (pressed)
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  else
    pressed = HandlerOf<IPointerClickHandler>(hit.gameObject);
  data_.pointerPress = pressed;
  data_.rawPointerPress = hit.gameObject;
  data_.pointerDrag = HandlerOf<IDragHandler>(hit.gameObject);
  // Sent on the press itself, before any movement, so the handler can change data_, for instance
  // useDragThreshold, before Drag() reads it.
  if (data_.pointerDrag)
    Execute<IInitializePotentialDragHandler>(
        data_.pointerDrag.get(),
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::Drag() {
  GameObject* target = data_.pointerDrag.get();
  if (!target) return;
  if (!data_.dragging) {
    const float moved = (data_.position - data_.pressPosition).magnitude();
    // The distance is measured from the press position, not per frame, so slow movement adds up.
    // At the default threshold of 10, a press at (100, 100) starts dragging at (106, 108), exactly
    // 10 pixels away.
    if (data_.useDragThreshold && moved < pixelDragThreshold) return;
    Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    data_.dragging = true;
    // The drag took over: the pressed element lets go and will not be clicked.
    if (data_.pointerPress && data_.pointerPress.get() != target) {
      Execute<IPointerUpHandler>(data_.pointerPress.get(),
                                 [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.pointerPress.reset();
    }
    // A click stays possible only when the dragged object is also the pressed one.
    data_.eligibleForClick = data_.pointerPress.get() == target;
  }
  // A pointer held still sends no OnDrag. pointerDrag is read again because OnBeginDrag may have
  // deleted the object.
  if (data_.delta.sqrMagnitude() > 0 && data_.pointerDrag)
    Execute<IDragHandler>(data_.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(const RaycastResult& hit) {
  GameObject* pressed = data_.pointerPress.get();
  Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* clickHandler = HandlerOf<IPointerClickHandler>(hit.gameObject);
  // The click needs the object remembered at the press to be the nearest click handler under the
  // release. pointerPress is tested again because OnPointerUp may have deleted that object,
  // leaving the raw pointer stale.
  if (pressed && pressed == clickHandler && data_.eligibleForClick && data_.pointerPress)
    Execute<IPointerClickHandler>(pressed,
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  // A press that never passed the threshold had no OnBeginDrag, so it gets no OnEndDrag either.
  if (data_.dragging && data_.pointerDrag)
    Execute<IEndDragHandler>(data_.pointerDrag.get(),
                             [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  data_.pointerPress.reset();
  data_.rawPointerPress.reset();
  data_.pointerDrag.reset();
  data_.dragging = false;
  data_.eligibleForClick = false;
}

}  // namespace ra
