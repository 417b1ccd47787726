/*
 * Holds the content root and the parsed project file in one process-wide state, and hands the
 * project's parts to the rest of the engine. LoadProject parses project.json through ReadJson,
 * passes scene names to SceneManager and layer names to LayerMask, then stores the whole document,
 * which Section looks into. SetRoot discards that document, so LoadProject has to run again before
 * Section finds anything. Problems are collected in an error list during a read and logged
 * together at its end.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/content/ContentSceneSource.h"
#include "platform/content/JsonFile.h"
#include "platform/content/LoadContext.h"
#include "platform/content/PrefabLibrary.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"

namespace ra {

namespace {
struct State {
  std::filesystem::path root = install::ContentDir();
  nlohmann::json project;  // null until LoadProject succeeds
};
// Built on the first call, so install::ContentDir() runs at first use rather than during static
// initialisation.
State& S() {
  static State state;
  return state;
}

void LogAll(const LoadContext::ErrorList& errors) {
  for (const std::string& e : errors) Debug::LogError(e);
}

void ReadScenes(const nlohmann::json& j, LoadContext& ctx) {
  LoadContext::PathScope at(ctx, "scenes");
  std::vector<std::string> names;
  // One entry that is not a string rejects the whole list, and the build list set earlier stays.
  // The check also has to come first because get_ref below throws on a value of another type.
  bool ok = j.is_array();
  for (std::size_t i = 0; ok && i < j.size(); ++i) ok = j[i].is_string();
  if (!ok) {
    ctx.Expected("an array of scene names", j);
    return;
  }
  // A name listed twice would shift every later scene to the wrong index (the main scene then
  // never loads), so the list keeps its first place only.
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string& name = j[i].get_ref<const std::string&>();
    const auto first = std::find(names.begin(), names.end(), name);
    if (first == names.end()) {
      names.push_back(name);
      continue;
    }
    LoadContext::PathScope at(ctx, i);
    ctx.Error(Str("scene ", LoadContext::Quote(name), " is listed twice (first at /scenes/",
                  first - names.begin(), "); this entry is left out, so list each scene once"));
  }
  if (Engine::HasCurrent()) SceneManager::SetBuildList(std::move(names));
}

void ReadLayers(const nlohmann::json& j, LoadContext& ctx) {
  LoadContext::PathScope at(ctx, "layers");
  if (!j.is_object()) {
    ctx.Expected("an object {\"8\": \"Player\", ...}", j);
    return;
  }
  std::array<std::string, LayerMask::kCount> names;
  for (auto& [key, value] : j.items()) {
    LoadContext::PathScope k(ctx, key);
    long long index = -1;
    // The range check guards the array write below; a rejected key is reported and the remaining
    // layers are still read.
    if (!ParseInt(key, index) || index < 0 || index >= LayerMask::kCount) {
      ctx.Error("a layer key is its number, 0.." + std::to_string(LayerMask::kCount - 1));
      continue;
    }
    if (!value.is_string()) {
      ctx.Expected("a layer name", value);
      continue;
    }
    names[static_cast<std::size_t>(index)] = value.get<std::string>();
  }
  LayerMask::SetNames(names);
}
}  // namespace

// Build list and layer names already handed out are not undone here; only the next LoadProject
// replaces them.
void Content::SetRoot(std::filesystem::path root) {
  S().root = std::move(root);
  S().project = nullptr;
  content_detail::PrefabLibrary::Get().Clear();
}

const std::filesystem::path& Content::root() { return S().root; }

std::string Content::DisplayName(std::string_view relativePath) {
  return Str("content/", relativePath);
}

std::optional<nlohmann::json> Content::ReadJson(std::string_view relativePath) {
  LoadContext::ErrorList errors;
  nlohmann::json j;
  auto status = content_detail::ReadJsonFile(std::string(relativePath), j, errors);
  if (status == JsonFileStatus::Missing)
    errors.push_back(DisplayName(relativePath) + ": no such file");
  LogAll(errors);
  if (status != JsonFileStatus::Ok) return std::nullopt;
  return j;
}

bool Content::LoadProject() {
  auto project = ReadJson("project.json");
  if (!project) return false;
  LoadContext::ErrorList errors;
  LoadContext ctx(DisplayName("project.json"), LoadContext::Mode::Check, errors);
  if (!project->is_object()) {
    ctx.Expected("an object {\"scenes\": [...], \"layers\": {...}}", *project);
    LogAll(errors);
    return false;
  }
  if (auto it = project->find("scenes"); it != project->end()) ReadScenes(*it, ctx);
  if (auto it = project->find("layers"); it != project->end()) ReadLayers(*it, ctx);
  // Stored last: the readers above use references into *project, and a failed load returns
  // earlier, leaving the previous project in place.
  S().project = std::move(*project);
  LogAll(errors);
  return true;
}

const nlohmann::json* Content::Section(std::string_view name) {
  const nlohmann::json& p = S().project;
  // Null covers both no loaded project and an absent key. A section written as "physics": null
  // still gives a non-null pointer, to a JSON null, so callers must check the value's type too.
  if (!p.is_object()) return nullptr;
  auto it = p.find(name);
  return it == p.end() ? nullptr : &*it;
}

void Content::InstallSceneSource() {
  SceneManager::SetSource(std::make_shared<content_detail::ContentSceneSource>());
}

}  // namespace ra
