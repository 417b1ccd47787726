/*
 * Resizes and measures a UI element from the rect the last layout stored, and binds content
 * references to such elements. Nothing here runs a layout, so sizes and corners are as old as the
 * last pass.
 */
#include "platform/ui/RectTransform.h"

#include <string>

#include "platform/content/LoadContext.h"
#include "platform/engine/GameObject.h"

namespace ra {

RectTransform* RectTransform::parentRect() const {
  const Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const RectTransform* parent = parentRect();
  const Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
  // In a parent 300 wide, anchors 0 to 1 and a size of 200 store sizeDelta.x = -100. With equal
  // anchors the parent's share is 0.
  if (axis == RectAxis::Horizontal)
    sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  const Transform* t = transform();
  corners[0] = t->TransformPoint({rect_.xMin(), rect_.yMin(), 0});
  corners[1] = t->TransformPoint({rect_.xMin(), rect_.yMax(), 0});
  corners[2] = t->TransformPoint({rect_.xMax(), rect_.yMax(), 0});
  corners[3] = t->TransformPoint({rect_.xMax(), rect_.yMin(), 0});
}

bool FieldCodec<Ref<RectTransform>>::Read(const nlohmann::json& j, Ref<RectTransform>& out,
                                          LoadContext& ctx) {
  std::string path;
  bool isNull = false;
  if (!content_detail::ReadObjectPath(j, path, isNull, ctx)) return false;
  out.reset();
  if (isNull) return true;
  // The callback writes through this address, so the field must neither move nor die before the
  // reference is bound.
  Ref<RectTransform>* target = &out;
  ctx.Reference(path, [target](GameObject& g, LoadContext&) {
    RectTransform* rt = g.GetComponent<RectTransform>();
    *target = rt ? rt : g.AddComponent<RectTransform>();
  });
  return true;
}

}  // namespace ra
