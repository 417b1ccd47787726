/*
 * Turns JSON values into render assets: a name in the JSON is looked up or loaded, and the result
 * goes to `out`. Each reader returns true on success; on failure it reports through the load
 * context and leaves `out` empty, so a value held before the read does not survive it. JSON null
 * is a valid way to say "no asset" for sprites, materials, meshes and textures, but not for
 * shaders.
 */
#include "platform/render/RenderCodecs.h"

#include <string>

#include "platform/render/MaterialLibrary.h"

namespace ra {

bool FieldCodec<std::shared_ptr<Sprite>>::Read(const nlohmann::json& j,
                                               std::shared_ptr<Sprite>& out, LoadContext& ctx) {
  out.reset();
  if (j.is_null()) return true;
  // A sprite is given either as a plain name or as an object with "name" and optional overrides;
  // from here on `name` points at the string in both forms.
  const nlohmann::json* name = &j;
  if (j.is_object()) {
    auto it = j.find("name");
    if (it == j.end()) return ctx.Expected("a sprite name under \"name\"", j);
    name = &*it;
  }
  if (!name->is_string()) return ctx.Expected("a sprite name (a file in content/sprites/)", j);
  std::string error;
  auto sprite = Sprite::Load(name->get<std::string>(), error);
  if (!sprite) {
    ctx.Error(error);
    return false;
  }
  if (j.is_object()) {
    bool ok = true;
    if (auto b = j.find("border"); b != j.end()) {
      LoadContext::PathScope at(ctx, "border");
      // `&& ok` comes last so that the read runs even after an earlier field failed, and one load
      // reports the errors of all three fields.
      ok = FieldCodec<Vector4>::Read(*b, sprite->border, ctx) && ok;
    }
    if (auto p = j.find("pivot"); p != j.end()) {
      LoadContext::PathScope at(ctx, "pivot");
      ok = FieldCodec<Vector2>::Read(*p, sprite->pivot, ctx) && ok;
    }
    if (auto u = j.find("pixelsPerUnit"); u != j.end()) {
      LoadContext::PathScope at(ctx, "pixelsPerUnit");
      ok = FieldCodec<float>::Read(*u, sprite->pixelsPerUnit, ctx) && ok;
    }
    if (!ok) return false;
  }
  // Assigned only once the overrides have been read, so a sprite with a bad field is not handed
  // out half set up.
  out = std::move(sprite);
  return true;
}

bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j,
                                                 std::shared_ptr<Material>& out, LoadContext& ctx) {
  out.reset();
  if (j.is_null()) return true;
  if (!j.is_string()) return ctx.Expected("a material name from content/materials.json", j);
  std::string error;
  out = MaterialLibrary::Find(j.get<std::string>(), error);
  if (!out) ctx.Error(error);
  return out != nullptr;
}

bool FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out,
                                             LoadContext& ctx) {
  out.reset();
  if (j.is_null()) return true;
  if (!j.is_string()) return ctx.Expected("a mesh: a primitive name or an .obj file", j);
  const std::string name = j.get<std::string>();
  // The length test keeps the `compare` offset from wrapping below zero on short names, and a bare
  // ".obj" falls through to the primitives. The suffix is case-sensitive: "body.OBJ" is looked up
  // as a primitive and fails.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) {
    std::string error;
    out = Mesh::LoadObj(LoadContext::contentRoot() / name, error);
    if (!out) ctx.Error(error);
    return out != nullptr;
  }
  out = Mesh::Primitive(name);
  if (!out)
    ctx.Error("unknown mesh '" + name + "'; use one of " + Mesh::PrimitiveNames() +
              " or an .obj file under content/");
  return out != nullptr;
}

bool FieldCodec<std::shared_ptr<Texture2D>>::Read(const nlohmann::json& j,
                                                  std::shared_ptr<Texture2D>& out,
                                                  LoadContext& ctx) {
  out.reset();
  if (j.is_null()) return true;
  if (!j.is_string()) return ctx.Expected("an image file under content/", j);
  std::string error;
  out = Texture2D::LoadShared(LoadContext::contentRoot() / j.get<std::string>(), error);
  if (!out) ctx.Error(error);
  return out != nullptr;
}

bool FieldCodec<const Shader*>::Read(const nlohmann::json& j, const Shader*& out,
                                     LoadContext& ctx) {
  // Anything but a string, null included, ends as a null pointer and is reported as an unknown
  // shader.
  out = j.is_string() ? Shader::Find(j.get<std::string>()) : nullptr;
  if (!out)
    ctx.Error("unknown shader " + LoadContext::Describe(j) + "; the shaders are " +
              Shader::Names());
  return out != nullptr;
}

}  // namespace ra
