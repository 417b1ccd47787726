#pragma once
// NamedLibrary<T>: a content file of named definitions, such as content/sounds.json or
// content/materials.json. The file is read once per content folder (tests and content checks
// switch folders); each entry is built on first use and then shared, so every user of a name
// holds the same object. A broken entry is not kept: each Find reports it again. Thread-safe:
// content checks resolve names on the scene-loading thread while the game runs.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/Content.h"
#include "platform/content/JsonFile.h"
#include "platform/content/LoadContext.h"

namespace ra {

template <class T>
class NamedLibrary {
 public:
  // What the file holds, for its messages.
  struct Kind {
    const char* file;     // under the content folder, e.g. "sounds.json"
    const char* missing;  // the fix for a missing file, e.g. "name the game's sounds there"
    const char* entries;  // what the top-level object holds, e.g. "named sounds"
    const char* entry;    // one of them, e.g. "sound"
    const char* shape;    // what a definition is, e.g. "an object of shader and properties"
  };
  // Builds `name` from its definition, an object, telling `ctx` (which names the file and the
  // entry) what is wrong in it; a fault found elsewhere (a file the entry names) goes to
  // `error`, named by that file. Whatever is reported, nothing is kept.
  using Build = std::shared_ptr<T> (*)(std::string_view name, const nlohmann::json& def,
                                       LoadContext& ctx, std::string& error);

  NamedLibrary(Kind kind, Build build)
      : kind_(kind), shown_(Content::DisplayName(kind.file)), build_(build) {}

  // The shared object for `name`; null with `error` set when the file is missing or broken,
  // the name is not defined, or its definition is broken.
  std::shared_ptr<T> Find(std::string_view name, std::string& error) {
    std::lock_guard lock(mutex_);
    Folder& folder = Current();
    if (!folder.json) {
      error = folder.loadError;
      return nullptr;
    }
    if (auto b = folder.built.find(name); b != folder.built.end()) return b->second;
    auto def = folder.json->find(std::string(name));
    if (def == folder.json->end()) {
      error = shown_ + " has no " + kind_.entry + " '" + std::string(name) + "'";
      return nullptr;
    }
    error.clear();
    LoadContext::ErrorList errors;
    LoadContext ctx(shown_, LoadContext::Mode::Check, errors);
    LoadContext::PathScope at(ctx, name);
    std::shared_ptr<T> built;
    if (def->is_object())
      built = build_(name, *def, ctx, error);
    else
      ctx.Expected(kind_.shape, *def);
    if (!errors.empty()) error = errors.front();
    if (!built || !error.empty()) return nullptr;
    folder.built.emplace(std::string(name), built);
    return built;
  }

  // True when the file defines `name` (nothing is built).
  bool Defines(std::string_view name) {
    std::lock_guard lock(mutex_);
    const Folder& folder = Current();
    return folder.json && folder.json->contains(std::string(name));
  }

 private:
  struct Folder {
    std::optional<nlohmann::json> json;  // empty when the file failed to load
    std::string loadError;
    std::map<std::string, std::shared_ptr<T>, std::less<>> built;
  };

  // The current content folder's file, read on first use. Under mutex_.
  Folder& Current() {
    const std::filesystem::path& root = LoadContext::contentRoot();
    auto [it, fresh] = folders_.try_emplace(root);
    if (fresh) Load(it->second, root);
    return it->second;
  }

  void Load(Folder& folder, const std::filesystem::path& root) const {
    nlohmann::json j;
    switch (ReadJsonFile(root / kind_.file, shown_, j, folder.loadError)) {
      case JsonFileStatus::Missing:
        folder.loadError = shown_ + " is missing; " + kind_.missing;
        return;
      case JsonFileStatus::Broken:
        return;
      case JsonFileStatus::Ok:
        break;
    }
    if (!j.is_object()) {
      folder.loadError = shown_ + ": expected an object of " + kind_.entries;
      return;
    }
    folder.json = std::move(j);
  }

  const Kind kind_;
  const std::string shown_;  // "content/<file>"
  const Build build_;
  std::mutex mutex_;
  std::map<std::filesystem::path, Folder> folders_;
};

}  // namespace ra
