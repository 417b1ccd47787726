#pragma once
// The UI layout pass: for every root canvas, places the canvas (screen, camera view or world
// plane), then every element below it from its RectTransform, layout groups and content
// size fitters, top down, writing the Transforms. The result lists each canvas's elements
// in drawing order with their matrices into canvas space and their clip rects, which
// drawing and the pointer hit test share.
//
// Canvas space: the root canvas's own space, in canvas units, origin at its pivot.

#include <vector>

#include "platform/engine/Matrix4x4.h"
#include "platform/render/Rect.h"

namespace ra {

class Camera;
class Canvas;
class RectTransform;
class UiLayoutCache;

struct UiNode {
  RectTransform* rect;
  Matrix4x4 toCanvas;  // own space to canvas space
  Rect clip;           // canvas space; what the RectMask2D ancestors leave visible
};

struct UiCanvasFrame {
  Canvas* canvas = nullptr;
  Matrix4x4 canvasToWorld;    // for an overlay, world space is screen pixels
  Camera* camera = nullptr;   // the camera that draws it, or that points at it (world canvases)
  bool overlay = true;        // drawn over the screen (a camera canvas without a camera too)
  std::vector<UiNode> nodes;  // depth first, the root first

  // The canvas-space point under a screen point; false when it is off the canvas's plane.
  bool ScreenToCanvas(Vector2 screen, Vector2& out) const;
};

class UiLayout {
 public:
  // Lays out every active root canvas of the running engine; returns them in drawing order
  // (overlays after the others; within each, by sortingOrder, then hierarchy order). With a
  // cache, a canvas whose elements are as its last pass left them keeps that pass's nodes
  // (see UiLayoutCache); the result is the same.
  static std::vector<UiCanvasFrame> Run(UiLayoutCache* cache = nullptr);
  // Preferred size along axis 0 (width) or 1 (height), as layout groups and fitters use it.
  static float PreferredSize(const RectTransform& rt, int axis);
  // The screen point in `rt`'s own space (through its root canvas); false when the canvas is
  // not found or the point is off its plane.
  static bool ScreenPointToLocal(const RectTransform& rt, Vector2 screen, Vector2& local);
  // The screen point showing `local` of `rt`'s own space (where to press to hit it); false
  // when the canvas is not found or has no camera to be seen through.
  static bool LocalToScreenPoint(const RectTransform& rt, Vector2 local, Vector2& screen);
  // The centre and half-size of `rt`'s rect on the screen, in pixels (where a press hits it,
  // how far it reaches); false when it cannot be seen (as above) or has no area there.
  static bool ScreenRect(const RectTransform& rt, Vector2& centre, Vector2& half);

 private:
  // The canvas itself (its rect, scale and place); then its elements.
  static void PlaceCanvas(UiCanvasFrame& frame);
  static void LayoutElements(UiCanvasFrame& frame);
  static void LayoutChildren(UiCanvasFrame& frame, RectTransform& parent,
                             const Matrix4x4& parentToCanvas, const Rect& clip);
  static void Place(RectTransform& rt, const Rect& parentRect);
  static void Arrange(RectTransform& parent);
};

}  // namespace ra
