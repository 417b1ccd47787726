#include "platform/render/MaterialLibrary.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/content/FieldCodec.h"
#include "platform/content/JsonFile.h"
#include "platform/content/LoadContext.h"

namespace ra {

namespace {

constexpr const char* kFile = "content/materials.json";

struct Library {
  std::filesystem::path root;
  std::optional<nlohmann::json> json;  // empty when the file failed to load
  std::string loadError;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> built;
};

void Load(Library& lib) {
  nlohmann::json j;
  switch (ReadJsonFile(lib.root / "materials.json", kFile, j, lib.loadError)) {
    case JsonFileStatus::Missing:
      lib.loadError = std::string(kFile) + " is missing; define materials there";
      return;
    case JsonFileStatus::Broken:
      return;
    case JsonFileStatus::Ok:
      break;
  }
  if (!j.is_object()) {
    lib.loadError = std::string(kFile) + ": expected an object of named materials";
    return;
  }
  lib.json = std::move(j);
}

std::shared_ptr<Material> Build(std::string_view name, const nlohmann::json& def,
                                std::string& error) {
  LoadContext::ErrorList errors;
  LoadContext ctx(kFile, LoadContext::Mode::Check, errors);
  LoadContext::PathScope at(ctx, name);
  if (!def.is_object()) {
    ctx.Expected("an object of shader and properties", def);
    error = errors.front();
    return nullptr;
  }
  const Shader* shader = Shader::Find("Standard");
  if (auto it = def.find("shader"); it != def.end()) {
    LoadContext::PathScope s(ctx, "shader");
    shader = it->is_string() ? Shader::Find(it->get<std::string>()) : nullptr;
    if (!shader) {
      ctx.Error("unknown shader " + LoadContext::Describe(*it) + "; the shaders are " +
                Shader::Names());
      error = errors.front();
      return nullptr;
    }
  }
  auto m = std::make_shared<Material>(shader);
  m->name = std::string(name);
  for (auto& [key, value] : def.items()) {
    if (key == "shader") continue;
    LoadContext::PathScope p(ctx, key);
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
      Color c;
      if (FieldCodec<Color>::Read(value, c, ctx)) m->SetColor(key, c);
    }
  }
  if (!errors.empty()) {
    error = errors.front();
    return nullptr;
  }
  return m;
}

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

// The library of the current content folder, read on first use. Under LibraryMutex().
Library& CurrentLibrary() {
  static std::map<std::filesystem::path, Library> libraries;  // by content folder
  const std::filesystem::path& root = LoadContext::contentRoot();
  auto [it, fresh] = libraries.try_emplace(root);
  Library& lib = it->second;
  if (fresh) {
    lib.root = root;
    Load(lib);
  }
  return lib;
}

}  // namespace

bool MaterialLibrary::Defines(std::string_view name) {
  std::lock_guard lock(LibraryMutex());
  const Library& lib = CurrentLibrary();
  return lib.json && lib.json->contains(std::string(name));
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name, std::string& error) {
  std::lock_guard lock(LibraryMutex());
  Library& lib = CurrentLibrary();
  if (!lib.json) {
    error = lib.loadError;
    return nullptr;
  }
  if (auto b = lib.built.find(name); b != lib.built.end()) return b->second;
  auto def = lib.json->find(std::string(name));
  if (def == lib.json->end()) {
    error = std::string(kFile) + " has no material '" + std::string(name) + "'";
    return nullptr;
  }
  auto m = Build(name, *def, error);
  if (m) lib.built.emplace(std::string(name), m);
  return m;
}

}  // namespace ra
