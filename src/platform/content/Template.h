#pragma once
// Internal: a content file checked once and kept as a tree of node specs with bound field
// appliers, so that building objects from it never looks a name up again. Scenes and
// templates share the form; a scene has several roots, a template one.
//
// TemplateCompiler turns a parsed file into a Template (the "checking" pass of LoadContext.h);
// it may run on a scene-loading thread and touches no engine state.

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/LoadContext.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"

namespace ra::content_detail {

struct Template;

struct FieldSpec {
  std::string path;  // JSON path, for errors while building
  std::size_t id;    // identity within the file, so a dangling reference can drop it
  ComponentType::Applier apply;
};

struct ComponentSpec {
  const ComponentType* type = nullptr;
  std::string path;
  std::vector<FieldSpec> fields;
};

// Fields set on a component that a nested template already has.
struct OverrideSpec {
  std::string target;  // object path inside the instance; "" is its root
  ComponentSpec component;
};

struct NodeSpec {
  std::string path;
  std::optional<std::string> name;  // a plain node without one is "GameObject"
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
  std::optional<Vector3> scale;
  std::shared_ptr<const Template> prefab;  // set for a template instance
  std::vector<OverrideSpec> overrides;
  std::vector<ComponentSpec> components;
  std::vector<NodeSpec> children;
};

// Objects one copy of a template may make, nested templates' objects included. Far above any
// real template (a robot is about sixty), far below what would take a game's memory: every
// copy is built in full, and its colliders meet everything they overlap.
inline constexpr std::size_t kMaxTemplateObjects = 2000;
// Components one object may carry: far above any real object (a robot's body has about ten),
// and with the object bound it keeps a copy's build small. Thousands on one object (colliders
// that all touch each other) took the game's memory and its frame loop.
inline constexpr std::size_t kMaxObjectComponents = 100;

struct Template {
  std::string file;    // display name, "content/prefabs/Diamond.json"
  bool scene = false;  // object paths start with a root's name instead of at the one root
  std::vector<NodeSpec> roots;
  std::size_t objects = 0;  // made by one build
  // Field values decoded again on every build (those with references); appliers point here.
  std::deque<nlohmann::json> values;
};

// The object a name-path reaches in a checked tree, or null.
const NodeSpec* FindNode(const Template& t, std::string_view objectPath);
// The objects building `node` makes, its nested templates' included.
std::size_t CountObjects(const NodeSpec& node);

class TemplateCompiler {
 public:
  // A template file: one object node. `defaultName` names a root without "name".
  static std::shared_ptr<const Template> CompilePrefab(const nlohmann::ordered_json& doc,
                                                       std::string file,
                                                       const std::string& defaultName,
                                                       LoadContext::ErrorList& errors);
  // A scene file: {"objects": [nodes]}.
  static std::shared_ptr<const Template> CompileScene(const nlohmann::ordered_json& doc,
                                                      std::string file,
                                                      LoadContext::ErrorList& errors);

 private:
  TemplateCompiler(std::shared_ptr<Template> t, LoadContext::ErrorList& errors);
  bool CompileNode(const nlohmann::ordered_json& j, NodeSpec& out);
  void CompileTransform(const nlohmann::ordered_json& j, NodeSpec& out);
  void CompileComponents(const nlohmann::ordered_json& j, std::vector<ComponentSpec>& out);
  void CompileOverrides(const nlohmann::ordered_json& j, NodeSpec& out);
  // Reads a component's fields (every key but `skip`) into spec.
  void CompileFields(const nlohmann::ordered_json& j, ComponentSpec& spec,
                     std::initializer_list<std::string_view> skip);
  // Checks every reference against the finished tree and drops the fields whose target is
  // missing.
  void CheckReferences();

  std::shared_ptr<Template> t_;
  LoadContext ctx_;
  std::size_t nextField_ = 1;
};

}  // namespace ra::content_detail
