#pragma once
// Base of everything the cameras draw: mesh renderers, trails, particle effects. A renderer
// is drawn by every camera whose culling mask holds its object's layer, while it is active
// and enabled.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ra {

class RenderSystem;

// The camera a renderer is being drawn for (trails and particles face it).
struct RenderView {
  Vector3 position, right, up, forward;
};

class Renderer : public Behaviour {
 public:
  // Shared with every renderer given the same material. Null draws with the renderer's
  // default material.
  std::shared_ptr<Material> sharedMaterial;

  // The renderer's own material: the first call replaces sharedMaterial with a copy of it, so
  // changes touch only this renderer.
  Material* material();
  // The renderer's own materials (one per renderer in this engine).
  std::vector<Material*> materials() { return {material()}; }

  // Called once per frame before drawing, with the frame's game time step (trails record
  // positions, effects move their particles). Runs in headless runs too.
  virtual void Advance(float /*dt*/) {}
  // Trails and particles: the graphics settings can turn effects off (they still advance).
  virtual bool isEffect() const { return false; }
  // The mesh to draw for `view` and its model matrix, or null for nothing this frame.
  virtual const Mesh* MeshFor(const RenderView& view, Matrix4x4& model) = 0;
  // Material actually used: sharedMaterial, or the renderer type's default.
  const Material& drawMaterial() const;

  // Effects report to the render system while live (see RenderSystem::AddEffect).
  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual const Material& defaultMaterial() const;

 private:
  friend class RenderSystem;

  std::weak_ptr<Material> owned_;       // the copy material() made
  RenderSystem* advancedBy_ = nullptr;  // the render system listing this effect
};

}  // namespace ra
