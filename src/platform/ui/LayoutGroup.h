#pragma once
// Arranges the element's active children (those with a RectTransform and no LayoutElement
// asking to be ignored) in a row or a column, in sibling order, from the top-left inside
// `padding`, `spacing` apart. A group that controls its children's size along an axis sets
// it to their preferred size (or, with childForceExpand, shares out the whole free length);
// otherwise children keep their size. childAlignment places the row or column inside the
// rect when it does not fill it. Children's anchors and pivot positions are set by the group
// every layout pass.

#include "platform/engine/Vector.h"
#include "platform/ui/UIBehaviour.h"

namespace ra {

class RectTransform;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public UIBehaviour {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  // true: a column (VerticalLayoutGroup); false: a row.
  virtual bool vertical() const = 0;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  bool vertical() const override { return true; }
};

}  // namespace ra
