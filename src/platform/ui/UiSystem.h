#pragma once
// The UI's engine system. Per frame:
//   BeginFrame (after the InputSystem's)  lay out every root canvas, deliver the pointer
//                                         events, then the UIBehaviours' OnUiInput
//   Prepare (the renderer, after LateUpdate)  OnUiPrepare, lay out again with this frame's
//                                         changes
//   DrawForCamera / DrawScreen            fill one draw list per canvas (once a frame, on
//                                         first use) and hand them to the backend
// Headless runs do all of it but the drawing, so layout, events and hit tests are the same
// with and without a window; they fill no draw list unless one is asked for (drawList).
// Each layout passes over the canvases whose elements nothing changed since their last pass
// (UiLayoutCache), with the same result.
//
// Seam with the renderer (platform/render/RenderSystem.h): the UI system is the
// RenderSystem's RenderOverlay. Each canvas is one ImDrawList in canvas space (canvas units,
// y up, origin at the canvas's pivot; clip rects in the same space) drawn with one matrix:
//   overlay canvas   screen-pixel ortho * canvasToWorld, no depth test, after every camera
//   camera canvas    drawn by its worldCamera: projection * view * canvasToWorld, depth test
//   world canvas     drawn by every camera whose culling mask has the canvas's layer, same
//                    matrix as a camera canvas
// Texture ids in the lists are Texture2D pointers; the font atlas (UiFont::texture()) is the
// default texture, whose white pixel plain fills use.

#include <memory>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLayoutCache.h"

struct ImDrawList;

namespace ra {

class Engine;

class UiSystem : public EngineSystem, public RenderOverlay {
 public:
  // The running engine's UI system, or null when it has none.
  static UiSystem* Current();
  // Adds the input system (unless there is one: it must see the frame's events first), the
  // render system and then the UI system to `engine`; returns the UI system.
  static UiSystem& Install(Engine& engine);

  UiSystem();
  ~UiSystem() override;

  EventSystem& events() { return events_; }
  // Lays out every canvas now (Canvas::ForceUpdateCanvases) and makes it what the pointer hit
  // test sees.
  void LayoutNow();
  // The canvases as last laid out, in drawing order. Raw pointers inside: this frame only.
  const std::vector<UiCanvasFrame>& frames() const { return frames_; }
  // The draw list of frames()[i] as laid out by the last Prepare, filled on first use (tests
  // read the geometry headless).
  const ImDrawList* drawList(std::size_t i) const;

  void BeginFrame() override;
  void SceneUnloaded() override;
  void Prepare() override;
  void DrawForCamera(const Camera& camera, RenderBackend& backend) override;
  void DrawScreen(RenderBackend& backend) override;

 private:
  // Calls fn on every active and enabled UIBehaviour inside a canvas, in hierarchy order;
  // components destroyed or disabled by an earlier call are passed over.
  template <class Fn>
  void ForEachBehaviour(Fn fn);
  void BuildDrawLists() const;

  UiLayoutCache layouts_;              // what each canvas's last pass read
  std::vector<UiCanvasFrame> frames_;  // declared first: events_ holds on to it
  EventSystem events_;
  // lists_[i] draws frames_[i]; filled lazily, as nothing draws in a headless frame.
  mutable std::vector<std::unique_ptr<ImDrawList>> lists_;
  mutable bool listsCurrent_ = true;  // lists_ match the last Prepare's layout
};

}  // namespace ra
