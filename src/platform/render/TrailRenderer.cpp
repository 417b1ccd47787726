/*
 * Records where the object has been and turns those points into a camera-facing ribbon. Advance
 * drops expired points and adds new ones; MeshFor then builds the geometry for one view from the
 * points, time and head position Advance left behind.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/FacingGeometry.h"

namespace ra {

void TrailRenderer::Advance(float) {
  now_ = Time::time();
  head_ = transform()->position();
  std::erase_if(points_, [&](const Point& p) { return now_ - p.born >= time; });
  if (!emitting) return;
  // Distance is measured from the last recorded point, not the last frame, so slow movement adds
  // up until it earns a point.
  if (points_.empty() || Vector3::Distance(points_.back().position, head_) >= minVertexDistance)
    points_.push_back({head_, now_});
}

const Mesh* TrailRenderer::MeshFor(const RenderView& view, Matrix4x4& model) {
  // Points oldest first, then the object itself, so the ribbon reaches the object.
  std::vector<Vector3> path;
  std::vector<float> age;  // 0 at the object, 1 at the end of life
  for (const Point& p : points_) {
    path.push_back(p.position);
    age.push_back(time > 0 ? std::clamp((now_ - p.born) / time, 0.0f, 1.0f) : 1.0f);
  }
  // Skipped when the object still stands on its newest point, which would add a segment of no
  // length.
  if (path.empty() || !(path.back() == head_)) {
    path.push_back(head_);
    age.push_back(0);
  }
  if (path.size() < 2) return nullptr;

  FacingGeometry g;
  const std::size_t n = path.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Uses the neighbours on both sides, so the ribbon bends smoothly; each end has just one.
    const Vector3 along = path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0];
    Vector3 side = Vector3::Cross(along, view.position - path[i]).normalized();
    // The cross product vanishes when the path runs straight at the camera.
    if (side.sqrMagnitude() == 0) side = view.right;
    const float t = age[i];
    const float halfWidth = (startWidth + (endWidth - startWidth) * t) * 0.5f;
    const Color c = Color::Lerp(startColor, endColor, t);
    g.vertices.push_back(path[i] - side * halfWidth);
    g.vertices.push_back(path[i] + side * halfWidth);
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    g.uv.push_back({u, 0});
    g.uv.push_back({u, 1});
    g.colors.push_back(c);
    g.colors.push_back(c);
    if (i + 1 < n) {
      const auto k = static_cast<std::uint32_t>(i * 2);
      // Two triangles join this pair of vertices to the next: i = 1 gives 2, 3, 5 and 2, 5, 4.
      g.triangles.insert(g.triangles.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
  }
  return g.StoreIn(mesh_, view, model);
}

const Material& TrailRenderer::defaultMaterial() const { return FacingGeometry::DefaultMaterial(); }

}  // namespace ra
