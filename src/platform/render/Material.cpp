/*
 * Keeps property values in one list searched by exact name. Setters find or add an entry, and the
 * value getters fall back to the shader's declared default, then to zero. Textures sit in the same
 * entries but have no such fallback: an unset one reads as null.
 */
#include "platform/render/Material.h"

namespace ra {

Material::Material(const Shader* s) : shader(s ? s : Shader::Find("Standard")) {}

const Material::Value* Material::Find(std::string_view property) const {
  for (const Value& v : values_)
    if (v.name == property) return &v;
  return nullptr;
}

// Adding an entry may move the others, so the returned reference holds only until the next new
// property.
Material::Value& Material::Slot(std::string_view property) {
  for (Value& v : values_)
    if (v.name == property) return v;
  values_.push_back({std::string(property), {}, nullptr, false});
  return values_.back();
}

void Material::SetFloat(std::string_view property, float value) {
  // Storing 0.5 gives (0.5, 0, 0, 0), so GetFloat reads it back from x.
  Slot(property).value = {value, 0, 0, 0};
}
void Material::SetColor(std::string_view property, Color c) {
  Slot(property).value = {c.r, c.g, c.b, c.a};
}
void Material::SetVector(std::string_view property, Vector4 value) { Slot(property).value = value; }
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
  Value& v = Slot(property);
  v.texture = std::move(texture);
  v.isTexture = true;
}

Vector4 Material::Read(std::string_view property) const {
  if (const Value* v = Find(property)) return v->value;
  if (const ShaderProperty* p = shader ? shader->property(property) : nullptr)
    return p->defaultValue;
  return {};
}

float Material::GetFloat(std::string_view property) const { return Read(property).x; }
Color Material::GetColor(std::string_view property) const {
  Vector4 v = Read(property);
  return {v.x, v.y, v.z, v.w};
}
Vector4 Material::GetVector(std::string_view property) const { return Read(property); }

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  const Value* v = Find(property);
  return v ? v->texture : nullptr;
}

bool Material::HasProperty(std::string_view property) const {
  return Find(property) || (shader && shader->property(property));
}

Vector4 Material::ValueOf(const ShaderProperty& p) const {
  const Value* v = Find(p.name);
  // A texture entry carries no meaningful vector, so the shader's default stands in for it.
  return v && !v->isTexture ? v->value : p.defaultValue;
}

const Texture2D* Material::TextureOf(std::string_view property) const {
  const Value* v = Find(property);
  // The pointer is borrowed: it stays good only while something, such as this material, still
  // holds the texture.
  return v ? v->texture.get() : nullptr;
}

}  // namespace ra
