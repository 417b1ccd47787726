#pragma once
// Content: where the game's data files live and the project file that ties them together.
//
// content/project.json:
//   { "scenes": ["Loading", "Main"],                 the build list, index order
//     "layers": {"0": "Default", "8": "Player"},     the layer names (unlisted slots are "")
//     "physics": {...}, ...                          sections other modules read via Section }
// Scenes are content/scenes/<Name>.json: { "objects": [ object nodes... ] }.
// Templates are content/prefabs/<Name>.json: one object node.
//
// An object node:
//   { "name": "Arena", "tag": "wall", "layer": "Default" (or 0..31), "active": true,
//     "transform": {"position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1]},
//     "components": [ {"type": "BoxCollider", "size": [40, 1, 12]}, ... ],
//     "children": [ nodes... ] }
// A node may instead be a template instance: {"prefab": "Wheel"} with optional "name", "tag",
// "layer", "active" and "transform" replacing the template root's, "components" and
// "children" added to it, and "overrides": [ {"target": "Hub", "type": "MeshRenderer",
// "material": "red"} ] setting fields of components the template already has ("target" is a
// path inside the instance, default its root). Paths in a node's own fields are relative to
// the root of the file the node is written in.
//
// Errors in content are logged naming the file and the JSON path, and the load goes on
// without the broken part:
//   bad JSON, or a file of the wrong shape   the whole file (a template is invalid; a scene
//                                            loads empty)
//   unknown component type                   that component
//   unknown field, wrong value, dangling     that field (left at its default)
//   reference, unknown wired method
//   missing template, template nesting cycle that node and its children
//   unknown key of a node, bad transform     that key
//
// Main thread only, except that scene loading reads and checks files on a worker thread.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace ra {

class Content {
 public:
  // Points content at another folder (tests, --content-dir) and forgets every cached template
  // and the loaded project. The default is install::ContentDir().
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& root();
  // The display name of a file in messages: "content/<relative path>".
  static std::string DisplayName(std::string_view relativePath);

  // Parses root()/relativePath; logs an error naming the file (missing, or where the JSON
  // breaks) and returns nothing on failure.
  static std::optional<nlohmann::json> ReadJson(std::string_view relativePath);

  // Reads content/project.json: the build list goes to the running engine's SceneManager, the
  // layer names to LayerMask. False (and logged) when the file is missing or broken; a bad
  // section is logged and skipped.
  static bool LoadProject();
  // A top-level section of the loaded project file, or null. Valid until the next
  // LoadProject or SetRoot.
  static const nlohmann::json* Section(std::string_view name);

  // Makes content/scenes/<Name>.json the running engine's scene source.
  static void InstallSceneSource();
};

}  // namespace ra
