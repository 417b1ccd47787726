/*
 * Resolves which material a renderer draws with and keeps effects listed with the render system
 * while they are enabled.
 */
#include "platform/render/Renderer.h"

#include "platform/render/RenderSystem.h"

namespace ra {

Material* Renderer::material() {
  // owned_ matches only while sharedMaterial is still the copy made here; assigning another
  // material makes the next call copy again.
  if (!sharedMaterial || owned_.lock() != sharedMaterial) {
    sharedMaterial = std::make_shared<Material>(drawMaterial());
    owned_ = sharedMaterial;
  }
  return sharedMaterial.get();
}

const Material& Renderer::drawMaterial() const {
  return sharedMaterial ? *sharedMaterial : defaultMaterial();
}

void Renderer::OnEnable() {
  if (!isEffect()) return;
  if (RenderSystem* system = RenderSystem::Current()) system->AddEffect(this);
}

void Renderer::OnDisable() {
  if (advancedBy_) advancedBy_->RemoveEffect(this);
}

const Material& Renderer::defaultMaterial() const {
  static const Material standard;  // white, lit
  return standard;
}

}  // namespace ra
