#pragma once
// Draws the mesh of the MeshFilter on the same object with its material.

#include "platform/render/Renderer.h"

namespace ra {

class MeshRenderer : public Renderer {
 public:
  const Mesh* MeshFor(const RenderView& view, Matrix4x4& model) override;
};

}  // namespace ra
