/*
 * Moves the materials of one mesh renderer to the shop's clipping shader, once, at start. When the
 * shader can't be found it logs the problem and leaves the materials as they were.
 */
#include "game/shop/ChangeShaderToStoreShader.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Strings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace ra::game {

void ChangeShaderToStoreShader::Start() {
  if (gameObject()->name == "Image") {
    SetEnabled(false);
    return;
  }
  storeShader = Shader::Find(storeShaderName);
  if (!storeShader) {
    Debug::LogError(Str("ChangeShaderToStoreShader: no shader is named \"", storeShaderName, "\"; ",
                        gameObject()->name, " keeps its material and may draw outside ",
                        "its list (the shaders are ", Shader::Names(), ")"));
    return;
  }
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  if (!renderer) return;
  for (Material* m : renderer->materials()) {
    // Texture and colour are read before the shader changes, because the texture goes back under
    // another name: "_MainTex" on the old shader, "_MainTexture" on the store shader.
    const auto texture = m->GetTexture("_MainTex");
    const Color color = m->GetColor("_Color");
    m->shader = storeShader;
    m->SetTexture("_MainTexture", texture);
    m->SetColor("_Color", color);
    m->SetFloat("_TopLimit", kTopLimit);
    m->SetFloat("_BottomLimit", kBottomLimit);
  }
}

}  // namespace ra::game
