#pragma once
// Geometry rebuilt every frame in world space to face the camera: particle billboards and trail
// ribbons. Both draw with the particles shader by default and hand the renderer their mesh with
// an identity model matrix, since the vertices are already in world space.

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ra {

struct FacingGeometry {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<std::uint32_t> triangles;

  // Moves the geometry into mesh with every normal toward the camera; model becomes identity.
  const Mesh* StoreIn(Mesh& mesh, const RenderView& view, Matrix4x4& model);

  static const Material& DefaultMaterial();
};

}  // namespace ra
