#pragma once
// How content files name render assets (see FieldCodec.h for the codec contract):
//
//   sprite     "diamond" (content/sprites/diamond.png), or {"name": "button", "border":
//              [left, bottom, right, top], "pivot": [x, y], "pixelsPerUnit": 100}; null: none
//   material   a name defined in content/materials.json; null: the renderer's default
//   mesh       a primitive ("cube", "sphere", ...) or an OBJ file under content/
//              ("models/body.obj"); null: none
//   texture    a PNG or JPEG file under content/ ("textures/track.png"); null: none
//   shader     a shader name ("Standard", "Store", ...)
//
// Image files and OBJ files are read while the content file is checked (on the loading
// thread when a scene loads in the background), through thread-safe caches, so a missing or
// broken file is reported against the field that names it.

#include <memory>

#include "platform/content/FieldCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace ra {

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<Texture2D>> {
  static bool Read(const nlohmann::json& j, std::shared_ptr<Texture2D>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<const Shader*> {
  static bool Read(const nlohmann::json& j, const Shader*& out, LoadContext& ctx);
};

}  // namespace ra
