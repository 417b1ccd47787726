#pragma once
// The rectangle of a UI element, placed in its parent's rectangle by anchors:
//
//   anchorMin, anchorMax  corners of the anchor box as fractions of the parent's rect
//   sizeDelta             own size minus the anchor box's size
//   pivot                 the point (fractions of the own rect) the element turns and scales
//                         about, and the one anchoredPosition places
//   anchoredPosition      the pivot's offset from the anchor box's pivot point
//
// The UI layout pass (every frame, and on Canvas::ForceUpdateCanvases) computes rect() and
// writes the object's Transform local position from these; moving the Transform yourself
// moves anchoredPosition by as much. The Transform's local rotation and scale apply as they
// are (a growing ring scales its Transform). Units are canvas units: pixels at the canvas
// scaler's reference resolution.

#include "platform/content/FieldCodec.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/render/Rect.h"

namespace ra {

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  // The rect in the element's own space, relative to its pivot, as of the last layout.
  Rect rect() const { return rect_; }
  // Sets sizeDelta so the element has `size` along `axis` with the current anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;

 private:
  friend class UiLayout;
  friend class UiLayoutCache;
  Rect rect_;
  Vector3 written_;  // the local position layout last wrote
  bool laidOut_ = false;
};

// A content reference to a rect ("handle": "Joystick/Knob") gives the object named its
// RectTransform when it has none yet: the element's own graphic adds one only as it wakes,
// after references are bound.
template <>
struct FieldCodec<Ref<RectTransform>> {
  static bool Read(const nlohmann::json& j, Ref<RectTransform>& out, LoadContext& ctx);
};

}  // namespace ra
