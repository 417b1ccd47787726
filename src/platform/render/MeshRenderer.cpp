/*
 * Supplies the mesh of the object's MeshFilter along with the object's world matrix.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"

namespace ra {

const Mesh* MeshRenderer::MeshFor(const RenderView&, Matrix4x4& model) {
  const MeshFilter* filter = GetComponent<MeshFilter>();
  // With nothing to draw, `model` is left unwritten.
  if (!filter || !filter->mesh || filter->mesh->triangles().empty()) return nullptr;
  model = transform()->localToWorldMatrix();
  return filter->mesh.get();
}

}  // namespace ra
