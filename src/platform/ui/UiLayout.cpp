/*
 * Computes where UI elements stand and converts points between screen and element space. Run takes
 * the root canvases one by one: PlaceCanvas fits the root to the screen, its camera or the world,
 * then LayoutChildren walks down the tree, letting a layout group set its children's anchors
 * before Place turns anchors into rects and Transform positions. A parent's rect is final before
 * its children are placed, and the nodes are stored parents first with their canvas matrix and
 * clip. The point conversions at the end work from the live Transforms, so they reflect the last
 * pass plus moves made since.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayoutCache.h"

namespace ra {

namespace {

constexpr float kUnbounded = 1e9f;
// Starts at -1e9 and is 2e9 wide, so it reaches 1e9 on the far side and intersecting with a mask
// leaves just the mask.
const Rect kNoClip{-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded};

// A disabled component counts as absent, so switching off a group, fitter or mask takes it out of
// the layout.
template <class T>
T* Enabled(const Component& c) {
  T* t = c.GetComponent<T>();
  return t && t->isActiveAndEnabled() ? t : nullptr;
}

// Axis 0 is x and 1 is y; the sizing code below runs on these indices to treat rows and columns
// alike.
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// The size an element has now (its anchors may not have been laid out yet).
Vector2 CurrentSize(const RectTransform& rt, const Rect& laidOut, bool laid) {
  return laid ? laidOut.size() : rt.sizeDelta;
}

// Children a layout group arranges, in sibling order.
std::vector<RectTransform*> LaidOutChildren(const RectTransform& parent) {
  std::vector<RectTransform*> out;
  for (Transform* c : parent.transform()->children()) {
    GameObject* g = c->gameObject();
    // Hidden children are skipped entirely, so they take neither room nor spacing.
    if (!g->activeSelf()) continue;
    RectTransform* rt = g->GetComponent<RectTransform>();
    if (!rt) continue;
    if (const LayoutElement* le = Enabled<LayoutElement>(*rt); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Axis-aligned canvas-space bounds of an own-space rect.
Rect CanvasBounds(const Rect& r, const Matrix4x4& toCanvas) {
  // Starts inside out so that the first corner replaces both bounds.
  Vector2 lo{kUnbounded, kUnbounded}, hi{-kUnbounded, -kUnbounded};
  // All four corners are needed: under a rotation the extremes may come from any of them.
  for (Vector2 p : {r.min(), r.max(), Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMin()}}) {
    const Vector3 c = toCanvas.MultiplyPoint3x4({p.x, p.y, 0});
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return Rect::MinMax(lo, hi);
}

// Ray from the camera through a screen point.
void ScreenRay(const Camera& cam, Vector2 screen, Vector3& origin, Vector3& dir) {
  // Orthographic rays are parallel and differ in origin; perspective rays share the camera's
  // position and differ in direction.
  if (cam.orthographic) {
    origin = cam.ScreenToWorldPoint({screen.x, screen.y, 0});
    dir = cam.transform()->forward();
  } else {
    origin = cam.transform()->position();
    dir = cam.ScreenDirection({screen.x, screen.y, 1});
  }
}

// Finds the canvas-space point under a screen point, relative to the canvas's pivot. `out` is left
// alone when it returns false.
bool CanvasPoint(const Canvas& canvas, bool overlay, Camera* camera, const Matrix4x4& toWorld,
                 Vector2 screen, Vector2& out) {
  if (overlay || canvas.renderMode == RenderMode::ScreenSpaceCamera) {
    // A camera canvas fills its camera's view exactly, so it maps like an overlay.
    const RectTransform* rt = canvas.GetComponent<RectTransform>();
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    const float s = canvas.scaleFactor();
    // On a 1920x1080 screen with pivot 0.5 and scale 2, the top-right corner (1920, 1080) becomes
    // (480, 270).
    out = {(screen.x - pivot.x * Screen::width()) / s, (screen.y - pivot.y * Screen::height()) / s};
    return true;
  }
  if (!camera) return false;
  Vector3 origin, dir;
  ScreenRay(*camera, screen, origin, dir);
  // The canvas plane passes through its origin, with its local z axis as normal; t is how far
  // along the ray they meet.
  const Vector3 p0 = toWorld.MultiplyPoint3x4({0, 0, 0});
  const Vector3 n = toWorld.MultiplyVector({0, 0, 1}).normalized();
  const float denom = Vector3::Dot(dir, n);
  // A ray parallel to the plane never meets it, and the division below would blow up.
  if (std::fabs(denom) < 1e-6f) return false;
  const float t = Vector3::Dot(p0 - origin, n) / denom;
  // The plane lies behind the ray's origin here.
  if (t < 0) return false;
  const Vector3 local = toWorld.inverse().MultiplyPoint3x4(origin + dir * t);
  out = {local.x, local.y};
  return true;
}

}  // namespace

bool UiCanvasFrame::ScreenToCanvas(Vector2 screen, Vector2& out) const {
  return CanvasPoint(*canvas, overlay, camera, canvasToWorld, screen, out);
}

// Without a cache every canvas is laid out afresh; with one, a canvas the cache can reuse skips
// the walk over its elements.
std::vector<UiCanvasFrame> UiLayout::Run(UiLayoutCache* cache) {
  const std::vector<Canvas*> canvases = Canvas::rootCanvases();
  std::vector<UiCanvasFrame> frames(canvases.size());
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    UiCanvasFrame& f = frames[i];
    f.canvas = canvases[i];
    // Comes before the cache is asked, since the root's scale and matrix depend on the screen and
    // the camera, and Reuse receives the frame with them filled in.
    PlaceCanvas(f);
    if (cache && cache->Reuse(f)) continue;
    LayoutElements(f);
    if (cache) cache->Remember(f);
  }
  if (cache) cache->Sweep();
  // Overlays go after all other canvases, and within each group a lower sortingOrder comes first.
  // The stable sort keeps equal canvases in rootCanvases order.
  std::stable_sort(frames.begin(), frames.end(),
                   [](const UiCanvasFrame& a, const UiCanvasFrame& b) {
                     if (a.overlay != b.overlay) return !a.overlay;
                     return a.canvas->sortingOrder < b.canvas->sortingOrder;
                   });
  return frames;
}

// Fills in the frame's camera, overlay flag and matrix, and sizes the root rect. LayoutElements
// depends on the RectTransform added here when the canvas has none.
void UiLayout::PlaceCanvas(UiCanvasFrame& f) {
  Canvas& canvas = *f.canvas;
  RectTransform* rt = canvas.GetComponent<RectTransform>();
  if (!rt) rt = canvas.gameObject()->AddComponent<RectTransform>();
  Transform* t = canvas.transform();
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());

  Camera* cam = canvas.worldCamera.get();
  // A disabled camera counts as none, which turns a camera canvas into an overlay.
  if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
  f.overlay = canvas.renderMode == RenderMode::ScreenSpaceOverlay ||
              (canvas.renderMode == RenderMode::ScreenSpaceCamera && !cam);
  if (canvas.renderMode == RenderMode::WorldSpace) {
    f.overlay = false;
    f.camera = cam ? cam : Camera::main();
    canvas.scale_ = 1.0f;
    // A world canvas has no parent rect to anchor to, so sizeDelta is its whole size.
    rt->rect_ = {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x,
                 rt->sizeDelta.y};
  } else {
    const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
    const float s = scaler ? scaler->ScaleFor(W, H) : 1.0f;
    canvas.scale_ = s;
    // The canvas covers the screen in its own units: 1920x1080 at scale 1.5 gives 1280x720.
    const Vector2 size{W / s, H / s};
    rt->sizeDelta = size;
    rt->rect_ = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    if (f.overlay) {
      // Makes one world unit one pixel with the world origin at the screen's corner;
      // LocalToScreenPoint relies on this when it returns world x and y as pixels.
      t->SetPosition({rt->pivot.x * W, rt->pivot.y * H, 0});
      t->SetRotation(Quaternion::identity());
      t->SetLocalScale({s, s, s});
    } else {
      // cam is set here: a camera canvas without one was made an overlay above.
      f.camera = cam;
      const Transform* ct = cam->transform();
      const float d = canvas.planeDistance;
      // Height of the camera's view at the canvas plane. Only a perspective view grows with the
      // distance.
      const float worldHeight = cam->orthographic
                                    ? 2 * cam->orthographicSize
                                    : 2 * d * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
      // World units per screen pixel: an orthographicSize of 5 on a screen 1000 pixels high gives
      // 10 / 1000 = 0.01.
      const float perPixel = worldHeight / H;
      // The Transform sits at the pivot, so a pivot off the centre shifts it by that share of the
      // view; at 0.5 the shift is zero.
      t->SetPosition(ct->position() + ct->forward() * d +
                     ct->right() * ((rt->pivot.x - 0.5f) * W * perPixel) +
                     ct->up() * ((rt->pivot.y - 0.5f) * H * perPixel));
      t->SetRotation(ct->rotation());
      const float unit = s * perPixel;
      t->SetLocalScale({unit, unit, unit});
    }
  }
  rt->laidOut_ = true;
  // Read last, once position, rotation and scale are set.
  f.canvasToWorld = t->localToWorldMatrix();
}

void UiLayout::LayoutElements(UiCanvasFrame& f) {
  RectTransform* rt = f.canvas->GetComponent<RectTransform>();
  f.nodes.clear();
  // The canvas itself is the first node, with the identity matrix, so the matrices below it lead
  // to canvas space rather than to the world.
  f.nodes.push_back({rt, Matrix4x4::identity(), kNoClip});
  LayoutChildren(f, *rt, Matrix4x4::identity(), kNoClip);
}

void UiLayout::LayoutChildren(UiCanvasFrame& f, RectTransform& parent,
                              const Matrix4x4& parentToCanvas, const Rect& clip) {
  // Must run before the loop: Arrange only writes anchors, sizes and anchored positions, which
  // Place then turns into rects.
  if (Enabled<LayoutGroup>(parent)) Arrange(parent);
  Rect childClip = clip;
  // Narrows the clip for the children alone; the parent's own node was stored with the outer clip.
  // A turned mask clips to its axis-aligned bounds, and nested masks intersect.
  if (Enabled<RectMask2D>(parent))
    childClip = clip.Intersect(CanvasBounds(parent.rect_, parentToCanvas));
  for (Transform* c : parent.transform()->children()) {
    GameObject* g = c->gameObject();
    if (!g->activeSelf()) continue;
    RectTransform* rt = g->GetComponent<RectTransform>();
    if (!rt) continue;  // a 3D model under a UI element is not part of the layout
    // Writes the local position that the matrix below reads, so the order matters.
    Place(*rt, parent.rect_);
    const Matrix4x4 toCanvas =
        parentToCanvas * Matrix4x4::TRS(c->localPosition(), c->localRotation(), c->localScale());
    f.nodes.push_back({rt, toCanvas, childClip});
    LayoutChildren(f, *rt, toCanvas, childClip);
  }
}

void UiLayout::Place(RectTransform& rt, const Rect& parentRect) {
  Transform* t = rt.transform();
  // On the first pass the Transform's x and y are ignored and overwritten; later, a difference
  // from written_ is taken as a move. z is not compared because layout passes it through.
  const Vector3 local = t->localPosition();
  // Someone moved the Transform since the last pass: keep the move.
  if (rt.laidOut_ && (local.x != rt.written_.x || local.y != rt.written_.y))
    rt.anchoredPosition += Vector2{local.x - rt.written_.x, local.y - rt.written_.y};

  // Anchor box in the parent's space, whose origin is the parent's pivot: a parent 400 wide with x
  // = -200 puts an anchor of 0.25 at -100.
  const Vector2 aMin{parentRect.x + parentRect.width * rt.anchorMin.x,
                     parentRect.y + parentRect.height * rt.anchorMin.y};
  const Vector2 aMax{parentRect.x + parentRect.width * rt.anchorMax.x,
                     parentRect.y + parentRect.height * rt.anchorMax.y};
  // Zero along an axis where the anchors coincide, which makes sizeDelta the size itself.
  const Vector2 span = aMax - aMin;
  // The span is taken off because it is added back below: a preferred width of 120 over a span of
  // 200 stores -80.
  if (const ContentSizeFitter* fit = Enabled<ContentSizeFitter>(rt)) {
    if (fit->horizontalFit == FitMode::PreferredSize)
      rt.sizeDelta.x = PreferredSize(rt, 0) - span.x;
    if (fit->verticalFit == FitMode::PreferredSize) rt.sizeDelta.y = PreferredSize(rt, 1) - span.y;
  }
  const Vector2 size = span + rt.sizeDelta;
  const Vector2 pos =
      aMin + Vector2{span.x * rt.pivot.x, span.y * rt.pivot.y} + rt.anchoredPosition;
  rt.rect_ = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
  const Vector3 written{pos.x, pos.y, local.z};
  t->SetLocalPosition(written);
  rt.written_ = written;
  rt.laidOut_ = true;
}

// The first source that answers wins: a LayoutElement's own figure, then a group's children, then
// text, then the current size. It changes nothing, so Place and Arrange can both ask.
float UiLayout::PreferredSize(const RectTransform& rt, int axis) {
  if (const LayoutElement* le = Enabled<LayoutElement>(rt)) {
    const float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    // A negative value means the element states no preference on this axis, and the search goes
    // on.
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = Enabled<LayoutGroup>(rt)) {
    const int main = g->vertical() ? 1 : 0;
    const bool control = axis == 0 ? g->childControlWidth : g->childControlHeight;
    float sum = 0, most = 0;
    int n = 0;
    for (RectTransform* child : LaidOutChildren(rt)) {
      // Only children whose size the group controls are asked for a preference, which may recurse
      // into nested groups; the others count as they stand.
      const float s = control ? PreferredSize(*child, axis)
                              : Axis(CurrentSize(*child, child->rect_, child->laidOut_), axis);
      sum += s;
      most = std::max(most, s);
      ++n;
    }
    const float pad =
        axis == 0 ? g->padding.left + g->padding.right : g->padding.top + g->padding.bottom;
    // Three children of 30 with spacing 5 and padding of 10 on both sides need 20 + 90 + 10 = 120.
    // The max keeps an empty group from subtracting a gap.
    if (axis == main) return pad + sum + g->spacing * static_cast<float>(std::max(0, n - 1));
    // Across the row or column, the largest child decides.
    return pad + most;
  }
  if (const Text* text = Enabled<Text>(rt))
    return axis == 0 ? text->preferredWidth() : text->preferredHeight();
  return Axis(CurrentSize(rt, rt.rect_, rt.laidOut_), axis);
}

// Sizes and positions the children by writing their RectTransform fields; the caller has already
// checked that the group is there and enabled.
void UiLayout::Arrange(RectTransform& parent) {
  const LayoutGroup& g = *parent.GetComponent<LayoutGroup>();
  const int main = g.vertical() ? 1 : 0, cross = 1 - main;
  const bool controlW = g.childControlWidth, controlH = g.childControlHeight;
  const bool control[2] = {controlW, controlH};
  const bool expand[2] = {g.childForceExpandWidth, g.childForceExpandHeight};
  const Rect& r = parent.rect_;
  const Vector2 inner{r.width - g.padding.left - g.padding.right,
                      r.height - g.padding.top - g.padding.bottom};

  const auto items = LaidOutChildren(parent);
  std::vector<Vector2> sizes;
  float total = 0;
  for (RectTransform* c : items) {
    Vector2 s = CurrentSize(*c, c->rect_, c->laidOut_);
    for (int a = 0; a < 2; ++a) {
      if (!control[a]) continue;
      // Expanding across fills the inner size at once. Expanding along the main axis has to wait
      // until the total is known, so preferred sizes go in first.
      SetAxis(s, a, a == cross && expand[a] ? Axis(inner, a) : PreferredSize(*c, a));
    }
    sizes.push_back(s);
    total += Axis(s, main);
  }
  // The empty case is handled apart because size() - 1 would wrap round on an unsigned zero.
  const float gaps = g.spacing * static_cast<float>(items.empty() ? 0 : items.size() - 1);
  float free = Axis(inner, main) - total - gaps;
  if (control[main] && expand[main] && free > 0 && !items.empty()) {
    // The spare length is split evenly, not the sizes: children of 50 and 100 in 300 without
    // spacing get 75 more each, ending at 125 and 175.
    const float extra = free / static_cast<float>(items.size());
    for (Vector2& s : sizes) SetAxis(s, main, Axis(s, main) + extra);
    free = 0;
  }
  const int anchor = static_cast<int>(g.childAlignment);
  const float share[2] = {static_cast<float>(anchor % 3) * 0.5f,   // from the left
                          static_cast<float>(anchor / 3) * 0.5f};  // from the top
  // Children too long for the group start at the left or top padding whatever the alignment, and
  // run over the far end.
  float cursor = std::max(0.0f, free) * share[main];
  for (std::size_t i = 0; i < items.size(); ++i) {
    RectTransform& c = *items[i];
    const Vector2 s = sizes[i];
    // Offsets of the child's top-left corner from the parent's top-left corner, inside padding.
    float offset[2];
    offset[main] = cursor;
    // Not clamped, unlike the main axis: a centred child larger than the inner size sticks out
    // equally on both sides.
    offset[cross] = (Axis(inner, cross) - Axis(s, cross)) * share[cross];
    const float left = g.padding.left + offset[0], top = g.padding.top + offset[1];
    // With both anchors on the parent's top-left corner the span is zero, so sizeDelta is the
    // child's full size.
    c.anchorMin = c.anchorMax = {0, 1};
    c.sizeDelta = s;
    // Pivot position, y up from the top-left corner: a 100x40 child with pivot 0.5 at left 10, top
    // 20 gets (60, -40).
    c.anchoredPosition = {left + c.pivot.x * s.x, -(top + (1 - c.pivot.y) * s.y)};
    cursor += Axis(s, main) + g.spacing;
  }
}

namespace {

// The root canvas above `rt`, whether it draws as an overlay, and the camera it is seen
// through (null for an overlay). False without a canvas.
bool RootView(const RectTransform& rt, Canvas*& root, bool& overlay, Camera*& cam) {
  // The climb starts at the element itself and goes on past nested canvases, so the outermost one
  // is kept.
  root = nullptr;
  for (const Transform* t = rt.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  if (!root) return false;
  // The camera and overlay rules mirror PlaceCanvas; change them together, or conversions will
  // disagree with the layout.
  cam = root->worldCamera.get();
  if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
  overlay = root->renderMode == RenderMode::ScreenSpaceOverlay ||
            (root->renderMode == RenderMode::ScreenSpaceCamera && !cam);
  if (root->renderMode == RenderMode::WorldSpace && !cam) cam = Camera::main();
  if (overlay) cam = nullptr;
  return true;
}

}  // namespace

// Goes through world space. Returns false, leaving `screen` alone, when there is no canvas or a
// world canvas has no camera.
bool UiLayout::LocalToScreenPoint(const RectTransform& rt, Vector2 local, Vector2& screen) {
  Canvas* root;
  bool overlay;
  Camera* cam;
  if (!RootView(rt, root, overlay, cam)) return false;
  const Vector3 world = rt.transform()->TransformPoint({local.x, local.y, 0});
  if (overlay) {  // an overlay's world is the screen
    screen = {world.x, world.y};
    return true;
  }
  if (!cam) return false;
  const Vector3 p = cam->WorldToScreenPoint(world);
  screen = {p.x, p.y};
  return true;
}

// Centre and half extents in pixels, from the bottom-left and top-right corners.
bool UiLayout::ScreenRect(const RectTransform& rt, Vector2& centre, Vector2& half) {
  const Rect r = rt.rect();
  Vector2 lo, hi;
  if (!LocalToScreenPoint(rt, {r.xMin(), r.yMin()}, lo) ||
      !LocalToScreenPoint(rt, {r.xMax(), r.yMax()}, hi))
    return false;
  centre = (lo + hi) * 0.5f;
  // A mirrored element swaps its corners, hence the absolute values.
  half = {std::fabs(hi.x - lo.x) * 0.5f, std::fabs(hi.y - lo.y) * 0.5f};
  // An element with no extent on screen returns false, though both outputs have been written by
  // then.
  return half.x > 0 && half.y > 0;
}

// The reverse trip: screen to a point on the root canvas's plane, to the world, then into the
// element's own space. `local` is written only on success.
bool UiLayout::ScreenPointToLocal(const RectTransform& rt, Vector2 screen, Vector2& local) {
  Canvas* root;
  bool overlay;
  Camera* cam;
  if (!RootView(rt, root, overlay, cam)) return false;
  const Matrix4x4 toWorld = root->transform()->localToWorldMatrix();
  Vector2 canvasPoint;
  if (!CanvasPoint(*root, overlay, cam, toWorld, screen, canvasPoint)) return false;
  const Vector3 world = toWorld.MultiplyPoint3x4({canvasPoint.x, canvasPoint.y, 0});
  const Vector3 l = rt.transform()->InverseTransformPoint(world);
  local = {l.x, l.y};
  return true;
}

}  // namespace ra
