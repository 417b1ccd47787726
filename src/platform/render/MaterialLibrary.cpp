/*
 * Builds materials from JSON entries and serves them by name. The builder settles the shader
 * first, since the shader's property declarations then help decide how each remaining key is read.
 * Lookups go through one shared library object that is given this builder.
 */
#include "platform/render/MaterialLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/content/FieldCodec.h"
#include "platform/content/LoadContext.h"
#include "platform/content/NamedLibrary.h"

namespace ra {

namespace {

std::shared_ptr<Material> Build(std::string_view name, const nlohmann::json& def, LoadContext& ctx,
                                std::string&) {
  const Shader* shader = Shader::Find("Standard");
  if (auto it = def.find("shader"); it != def.end()) {
    LoadContext::PathScope s(ctx, "shader");
    shader = it->is_string() ? Shader::Find(it->get<std::string>()) : nullptr;
    if (!shader) {
      // A bad shader gives up the whole entry, whereas a bad property below is skipped and the
      // loop goes on, so several mistakes can be reported in one pass.
      ctx.Error("unknown shader " + LoadContext::Describe(*it) + "; the shaders are " +
                Shader::Names());
      return nullptr;
    }
  }
  auto m = std::make_shared<Material>(shader);
  m->name = std::string(name);
  for (auto& [key, value] : def.items()) {
    if (key == "shader") continue;
    LoadContext::PathScope p(ctx, key);
    // Null for a name the shader does not declare. A string is a texture path unless it starts
    // with '#' or the property is declared a colour, so "#ff8800" never reaches the image loader.
    const ShaderProperty* declared = shader->property(key);
    if (value.is_number()) {
      float f = 0;
      if (FieldCodec<float>::Read(value, f, ctx)) m->SetFloat(key, f);
    } else if (value.is_string() && !(declared && declared->type == ShaderPropertyType::Color) &&
               value.get<std::string>().rfind('#', 0) != 0) {
      std::string texError;
      auto tex =
          Texture2D::LoadShared(LoadContext::contentRoot() / value.get<std::string>(), texError);
      if (!tex) {
        ctx.Error(texError);
        continue;
      }
      m->SetTexture(key, tex);
    } else if (declared && declared->type == ShaderPropertyType::Vector) {
      Vector4 v;
      if (FieldCodec<Vector4>::Read(value, v, ctx)) m->SetVector(key, v);
    } else {
      // Arrays under undeclared names end up here too, and are read as colours.
      Color c;
      if (FieldCodec<Color>::Read(value, c, ctx)) m->SetColor(key, c);
    }
  }
  return m;
}

NamedLibrary<Material>& Library() {
  // Made on the first call; C++ guarantees that threads arriving together construct it once.
  static NamedLibrary<Material> library(
      {"materials.json", "define materials there", "named materials", "material",
       "an object of shader and properties"},
      Build);
  return library;
}

}  // namespace

bool MaterialLibrary::Defines(std::string_view name) { return Library().Defines(name); }

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name, std::string& error) {
  return Library().Find(name, error);
}

}  // namespace ra
