#include "platform/render/Mesh.h"

#include <utility>

namespace ra {

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  gpu_.MarkChanged();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  gpu_.MarkChanged();
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  gpu_.MarkChanged();
}
void Mesh::SetColors(std::vector<Color> c) {
  colors_ = std::move(c);
  gpu_.MarkChanged();
}
void Mesh::SetTriangles(std::vector<std::uint32_t> t) {
  triangles_ = std::move(t);
  gpu_.MarkChanged();
}
void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  gpu_.MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3{});
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    const std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
    // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out.
    Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n.Normalize();
    normals_[a] = normals_[b] = normals_[c] = n;
  }
  gpu_.MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace ra
