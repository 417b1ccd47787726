/*
 * Hands camera-facing geometry over to a mesh and supplies the material shared by its users.
 */
#include "platform/render/FacingGeometry.h"

#include <utility>

#include "platform/render/Shader.h"

namespace ra {

const Mesh* FacingGeometry::StoreIn(Mesh& mesh, const RenderView& view, Matrix4x4& model) {
  // Counted before the move empties `vertices`; the arrays must be refilled before the next call.
  const std::size_t n = vertices.size();
  mesh.SetVertices(std::move(vertices));
  mesh.SetNormals(std::vector<Vector3>(n, -view.forward));
  mesh.SetUVs(std::move(uv));
  mesh.SetColors(std::move(colors));
  mesh.SetTriangles(std::move(triangles));
  model = Matrix4x4::identity();
  return &mesh;
}

const Material& FacingGeometry::DefaultMaterial() {
  static const Material particles(Shader::Find("Particles"));
  return particles;
}

}  // namespace ra
