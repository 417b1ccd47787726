#pragma once
// ChangeShaderToStoreShader: put on every mesh of a shop item's model by the shop. When it
// starts it switches the renderer's own materials to the store shader, keeping their texture
// (as "_MainTexture") and colour, with the vertical band "_TopLimit" 2 to "_BottomLimit"
// -4.41 (world heights): the shop's lists span exactly that band on screen, so a model
// scrolled past a list's edge is cut there instead of drawing over the header or below.
// An object named "Image" (a UI picture) is left alone.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Shader.h"

namespace ra::game {

class ChangeShaderToStoreShader : public Behaviour {
 public:
  static constexpr float kTopLimit = 2;
  static constexpr float kBottomLimit = -4.41f;

  const Shader* storeShader = nullptr;
  Ref<Transform> parentObje;  // the item it belongs to; set by the shop, not read
  // The store shader's name, a setting of the build's content.
  std::string storeShaderName = "Store";

  void Start() override;
};

}  // namespace ra::game
