#include "platform/ui/UiGeometry.h"

#include <imgui.h>

#include "platform/engine/Mathf.h"
#include "platform/render/Texture2D.h"

namespace ra {

namespace {

// Channels are clamped before packing, so 2.0 becomes 255 instead of spilling into the
// neighbouring channel.
ImU32 Packed(Color c) {
  auto b = [](float v) { return static_cast<ImU32>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

}  // namespace

UiGeometry::UiGeometry(ImDrawList& list, const Matrix4x4& toCanvas)
    : list_(list), toCanvas_(toCanvas), firstVertex_(list.VtxBuffer.Size) {}

void UiGeometry::Quad(const Rect& r, const Rect& uv, Color color, const Texture2D* texture) {
  if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
  // Plain colour goes in a command without a texture (null), which the backend draws with the
  // vertex colour alone: the font atlas's white pixel gave the same colour for a texture fetch
  // per pixel. Quads in a row share their command.
  list_.PushTextureID(const_cast<Texture2D*>(texture));
  list_.PrimReserve(6, 4);
  // Corners bottom-left, top-left, top-right, bottom-right; texture v grows upwards.
  list_.PrimQuadUV(ImVec2(r.xMin(), r.yMin()), ImVec2(r.xMin(), r.yMax()),
                   ImVec2(r.xMax(), r.yMax()), ImVec2(r.xMax(), r.yMin()),
                   ImVec2(uv.xMin(), uv.yMin()), ImVec2(uv.xMin(), uv.yMax()),
                   ImVec2(uv.xMax(), uv.yMax()), ImVec2(uv.xMax(), uv.yMin()), Packed(color));
  list_.PopTextureID();
}

void UiGeometry::TextLine(Vector2 topLeft, const char* begin, const char* end, FontStyle style,
                          float size, Color color) {
  if (begin == end || color.a <= 0) return;
  // ImGui lays text out downwards from the top; draw it at the origin and turn it upright
  // while carrying it into own space.
  const int first = list_.VtxBuffer.Size;
  // ImGui skips glyphs outside the clip rect, and at the origin their final place is not yet
  // known, so nothing may be clipped here.
  const ImVec4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
  UiFont::Get().font(style)->RenderText(&list_, size, ImVec2(0, 0), Packed(color), noClip, begin,
                                        end, 0.0f, false);
  // Only the vertices just added are flipped: a corner 10 below the origin lands at y 40 when
  // topLeft.y is 50.
  for (int i = first; i < list_.VtxBuffer.Size; ++i) {
    ImVec2& p = list_.VtxBuffer[i].pos;
    p = ImVec2(topLeft.x + p.x, topLeft.y - p.y);
  }
}

void UiGeometry::Finish() {
  // A second pass would apply the matrix twice.
  if (finished_) return;
  finished_ = true;
  for (int i = firstVertex_; i < list_.VtxBuffer.Size; ++i) {
    ImVec2& p = list_.VtxBuffer[i].pos;
    const Vector3 c = toCanvas_.MultiplyPoint3x4({p.x, p.y, 0});
    p = ImVec2(c.x, c.y);
  }
}

}  // namespace ra
