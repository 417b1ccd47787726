#pragma once
// Where a UI element puts its triangles: the canvas's Dear ImGui draw list. Geometry is given
// in the element's own space (y up, the rect relative to its pivot); Finish() carries what
// was added into canvas space with the element's matrix.

#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/render/Rect.h"
#include "platform/ui/UiFont.h"

struct ImDrawList;

namespace ra {

class Texture2D;

class UiGeometry {
 public:
  UiGeometry(ImDrawList& list, const Matrix4x4& toCanvas);
  // A rectangle showing `uv` of `texture` (null: plain colour).
  void Quad(const Rect& r, const Rect& uv, Color color, const Texture2D* texture);
  void Fill(const Rect& r, Color color) { Quad(r, {}, color, nullptr); }
  // One line of text whose top-left corner is at `topLeft` (own space).
  void TextLine(Vector2 topLeft, const char* begin, const char* end, FontStyle style, float size,
                Color color);
  void Finish();

 private:
  ImDrawList& list_;
  Matrix4x4 toCanvas_;
  int firstVertex_;
  bool finished_ = false;
};

}  // namespace ra
