#pragma once
// A material: a shader and named property values (floats, colours, vectors, textures). A
// property the material never set reads as its shader's default. Switching `shader` keeps
// every value set, so values carry over under the same names.
//
// Materials are shared: renderers built from the same content material point at one
// Material (MeshRenderer::sharedMaterial); MeshRenderer::material() gives the renderer its
// own copy first, so changing it touches only that renderer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace ra {

class Material {
 public:
  // `shader` null means "Standard".
  explicit Material(const Shader* shader = nullptr);

  std::string name;
  const Shader* shader;

  void SetFloat(std::string_view property, float value);
  void SetColor(std::string_view property, Color value);
  void SetVector(std::string_view property, Vector4 value);
  void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
  float GetFloat(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  Vector4 GetVector(std::string_view property) const;
  // Null when unset (the shader then samples white).
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
  // Set on this material or declared by its shader.
  bool HasProperty(std::string_view property) const;

  // "_Color" and "_MainTex", the names most materials use.
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { SetTexture("_MainTex", std::move(t)); }

  // The value the backend should use: set, else the shader's default, else zero.
  Vector4 ValueOf(const ShaderProperty& p) const;
  const Texture2D* TextureOf(std::string_view property) const;

 private:
  struct Value {
    std::string name;
    Vector4 value;  // floats in x, colours as rgba
    std::shared_ptr<Texture2D> texture;
    bool isTexture = false;
  };
  const Value* Find(std::string_view property) const;
  Value& Slot(std::string_view property);
  Vector4 Read(std::string_view property) const;

  std::vector<Value> values_;  // a handful per material; a flat list beats a map here
};

}  // namespace ra
