/*
 * Holds the mesh's source arrays and derives from them the interleaved copy the GPU draws. Each
 * setter replaces a whole array and moves the version, which makes the kept copy stale; the next
 * request rebuilds it. The lock covers only the kept pointer, so the arrays must not change while
 * another thread is building from them.
 */
#include "platform/render/Mesh.h"

#include <mutex>
#include <utility>

namespace ra {

namespace {
std::mutex& GpuDataMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

std::shared_ptr<const Mesh::GpuData> Mesh::gpuData() const {
  const std::uint64_t version = gpu_.version();
  {
    std::lock_guard lock(GpuDataMutex());
    if (gpuData_ && gpuData_->version == version) return gpuData_;
  }
  // Built outside the lock so that one large mesh does not hold up the others. Two threads may
  // both build the same version; the results are equal and the later one is kept.
  auto data = std::make_shared<GpuData>();
  data->version = version;
  data->vertices.resize(vertices_.size());
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    const Vector3 p = vertices_[i];
    const Vector3 n = i < normals_.size() ? normals_[i] : Vector3{};
    const Vector2 t = i < uv_.size() ? uv_[i] : Vector2{};
    const Color c = i < colors_.size() ? colors_[i] : Color::white();
    data->vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}, {c.r, c.g, c.b, c.a}};
  }
  // Indices past the vertex list would read outside the buffer: such triangles are dropped.
  data->indices.reserve(triangles_.size());
  const std::size_t count = vertices_.size();
  // An incomplete last triangle is ignored: with 7 indices the loop runs at 0 and 3, then stops
  // because 6 + 2 is not below 7.
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3)
    if (triangles_[i] < count && triangles_[i + 1] < count && triangles_[i + 2] < count)
      data->indices.insert(data->indices.end(),
                           {triangles_[i], triangles_[i + 1], triangles_[i + 2]});
  std::lock_guard lock(GpuDataMutex());
  // Callers still holding the previous data keep it alive through their own pointer.
  gpuData_ = data;
  return data;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  // Bounds follow the positions at once, but normals stay as they were until set or recalculated.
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
  // Vertices that no valid triangle uses keep this zero normal.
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

// The version does not move here, since bounds are not part of the GPU data.
void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from the first vertex rather than zero keeps the origin out of the box of a mesh that
  // lies away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  // With x running from 2 to 6, the centre is 4 and the extent 2.
  bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace ra
