// The primitive meshes. Every face is oriented from its known outward direction rather than
// by hand-ordered corners, so no face of any primitive can end up culled from outside.

#include <cmath>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/engine/Mathf.h"
#include "platform/render/Mesh.h"

namespace ra {

namespace {

// Gathers vertices and triangle indices for one mesh; `Finish` hands them over. Triangles can only
// refer to vertices already added, because `Triangle` reads their positions to settle the winding.
class Builder {
 public:
  // A flat polygon (convex, corners in order around it) facing `outward`. Texture
  // coordinates are the corners projected on the face's own axes, scaled by `uvScale`.
  void Flat(std::initializer_list<Vector3> corners, Vector3 outward, float uvScale = 1.0f) {
    const Vector3 n = outward.normalized();
    // The texture's v axis is world up, except on faces that look almost straight up or down:
    // there the cross product with up would shrink to nothing, so forward takes its place.
    const Vector3 v = std::fabs(n.y) > 0.9f ? Vector3::forward() : Vector3::up();
    const Vector3 u = Vector3::Cross(n, v);
    // Each call adds its own vertices, so faces that meet at an edge share none and keep separate
    // normals: the cube has 24 vertices, not 8.
    const std::uint32_t base = static_cast<std::uint32_t>(pos_.size());
    for (const Vector3& p : corners) {
      pos_.push_back(p);
      nrm_.push_back(n);
      uv_.push_back({Vector3::Dot(p, u) / uvScale + 0.5f, Vector3::Dot(p, v) / uvScale + 0.5f});
    }
    const std::uint32_t count = static_cast<std::uint32_t>(corners.size());
    // Fans out from the first corner: four corners give (0, 1, 2) and (0, 2, 3). This fills the
    // polygon correctly only when it is convex.
    for (std::uint32_t i = 1; i + 1 < count; ++i) Triangle(base, base + i, base + i + 1, n);
  }

  // A smooth vertex; returns its index.
  std::uint32_t Vertex(Vector3 p, Vector3 normal, Vector2 uv) {
    pos_.push_back(p);
    nrm_.push_back(normal);
    uv_.push_back(uv);
    return static_cast<std::uint32_t>(pos_.size() - 1);
  }

  // Adds a triangle turned so that it faces `outward` (front faces are clockwise).
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
    // With clockwise fronts in left-handed space this cross product points out of the front side.
    // If it points against `outward`, swapping two corners turns the triangle over. Only the sign
    // of the dot product counts, so `outward` need not be unit length or exact.
    const Vector3 n = Vector3::Cross(pos_[b] - pos_[a], pos_[c] - pos_[a]);
    if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
    tri_.insert(tri_.end(), {a, b, c});
  }
  // Corners go in order around the quad, in either direction; it is split along the a-c diagonal.
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, Vector3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }
  Vector3 position(std::uint32_t i) const { return pos_[i]; }

  // Moves the arrays into the mesh, so this is the last call on a builder.
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->SetVertices(std::move(pos_));
    m->SetNormals(std::move(nrm_));
    m->SetUVs(std::move(uv_));
    m->SetTriangles(std::move(tri_));
    return m;
  }

 private:
  // `pos_`, `nrm_` and `uv_` grow together, one entry per vertex, so a single index serves all
  // three.
  std::vector<Vector3> pos_, nrm_;
  std::vector<Vector2> uv_;
  std::vector<std::uint32_t> tri_;
};

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole

std::shared_ptr<Mesh> Cube() {
  Builder b;
  const float h = 0.5f;
  b.Flat({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, Vector3::back());
  b.Flat({{-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}}, Vector3::forward());
  b.Flat({{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}}, Vector3::left());
  b.Flat({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, Vector3::right());
  b.Flat({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, Vector3::up());
  b.Flat({{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}}, Vector3::down());
  return b.Finish("cube");
}

// A sphere of radius 0.5 whose upper half is lifted by `stretch` and lower half lowered by
// it: stretch 0 is the sphere, 0.5 the capsule of height 2.
std::shared_ptr<Mesh> RoundBody(const char* name, float stretch) {
  Builder b;
  const float r = 0.5f;
  std::vector<std::uint32_t> index;
  for (int i = 0; i <= kRings; ++i) {
    const float lat = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(i) / kRings;
    // Runs one step past the last segment: column 24 repeats the positions of column 0 but has u =
    // 1 instead of 0. Without it the last strip would squeeze the whole texture backwards into one
    // segment.
    for (int j = 0; j <= kSegments; ++j) {
      const float lon = 2 * Mathf::PI * static_cast<float>(j) / kSegments;
      const Vector3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
      Vector3 p = n * r;
      // Ring 8 of 16 lies at latitude 0 and moves up with the upper half, while ring 7 moves down.
      // The strip between them therefore becomes the capsule's straight side, with no extra rings.
      p.y += n.y >= 0 ? stretch : -stretch;
      index.push_back(
          b.Vertex(p, n, {static_cast<float>(j) / kSegments, static_cast<float>(i) / kRings}));
    }
  }
  auto at = [&](int i, int j) { return index[static_cast<std::size_t>(i * (kSegments + 1) + j)]; };
  for (int i = 0; i < kRings; ++i)
    for (int j = 0; j < kSegments; ++j) {
      const Vector3 mid = (b.position(at(i, j)) + b.position(at(i + 1, j + 1))) * 0.5f;
      // Outward is measured from the nearest point of the axis segment between -stretch and
      // stretch. On the capsule's side this leaves a horizontal direction; on a cap it points away
      // from that cap's centre; with stretch 0 it is simply `mid`.
      const Vector3 out{mid.x, mid.y - Mathf::Clamp(mid.y, -stretch, stretch), mid.z};
      // The ring at each pole is one point: skip the triangle that would be flat there.
      if (i < kRings - 1) b.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), out);
      // At i = 0 the corners (i, j) and (i, j + 1) are both the south pole, so only the other
      // triangle has any area.
      if (i > 0) b.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), out);
    }
  return b.Finish(name);
}

// Radius 0.5 and height 2, from y = -1 to 1.
std::shared_ptr<Mesh> Cylinder() {
  Builder b;
  const float r = 0.5f, h = 1.0f;
  std::vector<std::uint32_t> bottom, top;
  for (int j = 0; j <= kSegments; ++j) {
    const float lon = 2 * Mathf::PI * static_cast<float>(j) / kSegments;
    const Vector3 n{std::sin(lon), 0, std::cos(lon)};
    const float u = static_cast<float>(j) / kSegments;
    bottom.push_back(b.Vertex({n.x * r, -h, n.z * r}, n, {u, 0}));
    top.push_back(b.Vertex({n.x * r, h, n.z * r}, n, {u, 1}));
  }
  for (int j = 0; j < kSegments; ++j) {
    // The midpoint of the two bottom corners lies on the strip's centre line; dropping its y
    // leaves the horizontal direction away from the axis.
    const Vector3 out = (b.position(bottom[j]) + b.position(bottom[j + 1])) * 0.5f;
    b.Quad(bottom[j], top[j], top[j + 1], bottom[j + 1], {out.x, 0, out.z});
  }
  // The caps get rim vertices of their own with vertical normals. Sharing those of the side would
  // blend the shading across the sharp edge.
  for (float y : {-h, h}) {
    const Vector3 n{0, y > 0 ? 1.0f : -1.0f, 0};
    const std::uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= kSegments; ++j) {
      const float lon = 2 * Mathf::PI * static_cast<float>(j) / kSegments;
      const float s = std::sin(lon), c = std::cos(lon);
      // Maps the cap to the circle inscribed in the texture: s = 1 gives u = 1, s = -1 gives u =
      // 0.
      rim.push_back(b.Vertex({s * r, y, c * r}, n, {s * 0.5f + 0.5f, c * 0.5f + 0.5f}));
    }
    for (int j = 0; j < kSegments; ++j) b.Triangle(centre, rim[j], rim[j + 1], n);
  }
  return b.Finish("cylinder");
}

std::shared_ptr<Mesh> Plane() {
  Builder b;
  const float h = 5.0f;
  // The sides are 10 long, so a scale of 10 brings -5..5 to 0..1 and the texture covers the plane
  // once.
  b.Flat({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, Vector3::up(), 2 * h);
  return b.Finish("plane");
}

std::shared_ptr<Mesh> Quad() {
  Builder b;
  const float h = 0.5f;
  b.Flat({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, Vector3::back());
  return b.Finish("quad");
}

// A ramp rising from the bottom edge at z = -0.5 to the top edge at z = 0.5, where the full-height
// wall stands.
std::shared_ptr<Mesh> Wedge() {
  Builder b;
  const float h = 0.5f;
  b.Flat({{-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}}, Vector3::down());
  b.Flat({{-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}}, Vector3::forward());
  // `Flat` normalizes the direction, so the slope's normal can be given as plain (0, 1, -1).
  b.Flat({{-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}}, {0, 1, -1});
  b.Flat({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, Vector3::left());
  b.Flat({{h, -h, -h}, {h, -h, h}, {h, h, h}}, Vector3::right());
  return b.Finish("wedge");
}

}  // namespace

// The first call builds all seven meshes, and later calls return the same objects, so changing a
// returned mesh changes it for every user. Names match exactly, case included; an unknown one
// gives null.
std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
  struct Shared {
    std::shared_ptr<Mesh> cube = Cube(), sphere = RoundBody("sphere", 0),
                          capsule = RoundBody("capsule", 0.5f), cylinder = Cylinder(),
                          plane = Plane(), quad = Quad(), wedge = Wedge();
  };
  static const Shared shared;  // built once, thread-safe
  if (name == "cube") return shared.cube;
  if (name == "sphere") return shared.sphere;
  if (name == "capsule") return shared.capsule;
  if (name == "cylinder") return shared.cylinder;
  if (name == "plane") return shared.plane;
  if (name == "quad") return shared.quad;
  if (name == "wedge") return shared.wedge;
  return nullptr;
}

// Shown to users in the error for an unknown mesh name, so it must list the same names `Primitive`
// accepts.
const char* Mesh::PrimitiveNames() { return "cube, sphere, capsule, cylinder, plane, quad, wedge"; }

}  // namespace ra
