/*
 * Picks the material a renderer draws with and makes its private copy on demand.
 */
#include "platform/render/Renderer.h"

namespace ra {

Material* Renderer::material() {
  // Assigning another sharedMaterial breaks the match with owned_, so the next call copies again.
  if (!sharedMaterial || owned_.lock() != sharedMaterial) {
    sharedMaterial = std::make_shared<Material>(drawMaterial());
    owned_ = sharedMaterial;
  }
  return sharedMaterial.get();
}

const Material& Renderer::drawMaterial() const {
  return sharedMaterial ? *sharedMaterial : defaultMaterial();
}

const Material& Renderer::defaultMaterial() const {
  static const Material standard;  // white, lit
  return standard;
}

}  // namespace ra
