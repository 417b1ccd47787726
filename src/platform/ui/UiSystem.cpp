/*
 * Runs the UI's share of a frame: it lays out the canvases, passes the result to pointer events
 * and behaviours, then turns it into ImGui draw lists that the backend draws with one matrix per
 * canvas. The frames from the last layout are the shared state: events_ reads them and lists_ runs
 * parallel to them by index. Prepare only marks the lists stale; the first draw call or drawList
 * after it fills them, and later ones reuse them until the next Prepare.
 */
#include "platform/ui/UiSystem.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiGeometry.h"

namespace ra {

namespace {

// Screen pixels (origin bottom-left) to clip space.
Matrix4x4 ScreenToClip() {
  // Scale sits on the diagonal and the shift in column 3. With a width of 1920, x = 0 maps to -1
  // and x = 1920 to 1920 * 2/1920 - 1 = 1. Both axes point the same way in the two spaces, so y
  // needs no flip.
  Matrix4x4 m = Matrix4x4::identity();
  m.at(0, 0) = 2.0f / static_cast<float>(Screen::width());
  m.at(1, 1) = 2.0f / static_cast<float>(Screen::height());
  m.at(0, 3) = -1.0f;
  m.at(1, 3) = -1.0f;
  return m;
}

// Four bars around `r`, Selectable::kFocusRingGap outside it.
void DrawFocusRing(UiGeometry& g, const Rect& r) {
  const float gap = Selectable::kFocusRingGap, w = Selectable::kFocusRingWidth;
  const Color c = Selectable::kFocusRingColor;
  // x0 and y0 are outer edges, x1 and y1 inner ones. For a gap of 2 and a bar width of 3, a rect
  // from 10 to 50 gives x0 = 5, x1 = 52 and width = 50, so the ring spans 5 to 55.
  const float x0 = r.xMin() - gap - w, x1 = r.xMax() + gap, y0 = r.yMin() - gap - w,
              y1 = r.yMax() + gap;
  const float width = x1 + w - x0, height = y1 + w - y0;
  g.Fill({x0, y0, width, w}, c);
  g.Fill({x0, y1, width, w}, c);
  g.Fill({x0, y0, w, height}, c);
  g.Fill({x1, y0, w, height}, c);
}

}  // namespace

UiSystem* UiSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<UiSystem>() : nullptr;
}

UiSystem& UiSystem::Install(Engine& engine) {
  // A second call returns the system already there and adds nothing.
  if (auto* s = engine.GetSystem<UiSystem>()) return *s;
  InputSystem::Install(engine);
  RenderSystem& render = RenderSystem::Install(engine);
  UiSystem* ui = engine.AddSystem(std::make_unique<UiSystem>());
  render.SetOverlay(ui);
  return *ui;
}

// events_ is bound to this very vector, so later layouts assign into frames_ and the binding
// holds.
UiSystem::UiSystem() : events_(frames_) {}

// The engine owns both systems and drops them together; the render system (installed first)
// never draws after the engine starts tearing down.
UiSystem::~UiSystem() = default;

const ImDrawList* UiSystem::drawList(std::size_t i) const {
  BuildDrawLists();
  // An index past the last list gives null.
  return i < lists_.size() ? lists_[i].get() : nullptr;
}

void UiSystem::LayoutNow() { frames_ = UiLayout::Run(&layouts_); }

template <class Fn>
void UiSystem::ForEachBehaviour(Fn fn) {
  // Collected before any call, because fn may destroy objects or trigger a new layout, which
  // replaces the frames_ being walked. A behaviour enabled by an earlier call waits for the next
  // pass.
  std::vector<Ref<UIBehaviour>> targets;
  for (const UiCanvasFrame& f : frames_)
    for (const UiNode& n : f.nodes)
      for (UIBehaviour* b : n.rect->gameObject()->GetComponents<UIBehaviour>())
        if (b->isActiveAndEnabled()) targets.emplace_back(b);
  for (const Ref<UIBehaviour>& r : targets)
    if (UIBehaviour* b = r.get(); b && b->isActiveAndEnabled()) fn(*b);
}

void UiSystem::BeginFrame() {
  // Layout comes first so that the pointer is tested against current rects.
  LayoutNow();
  events_.Process();
  ForEachBehaviour([](UIBehaviour& b) { b.OnUiInput(); });
}

void UiSystem::SceneUnloaded() {
  events_.Reset();
  // The frames point into the scene's objects, so they must not outlive it. With both vectors
  // empty the lists count as current, and a draw before the next Prepare does nothing.
  frames_.clear();
  lists_.clear();
  listsCurrent_ = true;
}

void UiSystem::Prepare() {
  LayoutNow();  // the visuals below read this frame's rects
  ForEachBehaviour([](UIBehaviour& b) { b.OnUiPrepare(); });
  LayoutNow();  // and what they changed is what gets drawn and hit next
  listsCurrent_ = false;
}

void UiSystem::BuildDrawLists() const {
  if (listsCurrent_) return;
  listsCurrent_ = true;
  UiFont& font = UiFont::Get();
  // resize alone would append null pointers, so missing lists are created first and resize can
  // then only shrink. Lists from earlier frames are reused.
  while (lists_.size() < frames_.size())
    lists_.push_back(std::make_unique<ImDrawList>(&font.shared()));
  lists_.resize(frames_.size());
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    ImDrawList& list = *lists_[i];
    // The reset empties the texture and clip stacks too, so both need a base entry again before
    // anything is added.
    list._ResetForNewFrame();
    list.PushTextureID(static_cast<ImTextureID>(font.texture()));
    list.PushClipRectFullScreen();
    for (const UiNode& n : frames_[i].nodes) {
      std::vector<Graphic*> graphics = n.rect->gameObject()->GetComponents<Graphic>();
      if (graphics.empty()) continue;
      list.PushClipRect(ImVec2(n.clip.xMin(), n.clip.yMin()), ImVec2(n.clip.xMax(), n.clip.yMax()));
      for (Graphic* g : graphics) {
        if (!g->isActiveAndEnabled()) continue;
        UiGeometry geometry(list, n.toCanvas);
        g->Populate(geometry, n.rect->rect());
        geometry.Finish();
      }
      // The ring goes in after the object's own graphics and before later nodes, which can
      // therefore cover it. It is cut by the same clip rect.
      if (const Selectable* s = n.rect->gameObject()->GetComponent<Selectable>();
          s && s->isSelected() && s->IsInteractable()) {
        UiGeometry geometry(list, n.toCanvas);
        DrawFocusRing(geometry, n.rect->rect());
        geometry.Finish();
      }
      list.PopClipRect();
    }
  }
}

void UiSystem::DrawForCamera(const Camera& camera, RenderBackend& backend) {
  BuildDrawLists();
  // Matrices apply right to left: canvas to world, world to view, view to clip.
  const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  // LayoutNow can change the number of frames without marking the lists stale, so the index is
  // held within both vectors.
  for (std::size_t i = 0; i < frames_.size() && i < lists_.size(); ++i) {
    const UiCanvasFrame& f = frames_[i];
    if (f.overlay) continue;
    const bool drawn = f.canvas->renderMode == RenderMode::ScreenSpaceCamera
                           ? f.camera == &camera
                           : camera.DrawsLayer(f.canvas->gameObject()->layer);
    if (drawn) backend.DrawUi(*lists_[i], viewProjection * f.canvasToWorld, true);
  }
}

void UiSystem::DrawScreen(RenderBackend& backend) {
  BuildDrawLists();
  const Matrix4x4 toClip = ScreenToClip();
  for (std::size_t i = 0; i < frames_.size() && i < lists_.size(); ++i)
    if (frames_[i].overlay) backend.DrawUi(*lists_[i], toClip * frames_[i].canvasToWorld, false);
}

}  // namespace ra
