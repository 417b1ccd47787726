#pragma once
// Internal: builds objects from a checked Template (the "building" pass of LoadContext.h).
//
// The roots of the file are created held, so nothing in the tree wakes while it is put
// together: components are added and their fields set in file order, then every reference is
// bound into the new tree, then the setters waiting for references run. Release lifts the
// holds, root by root in file order, and each tree wakes with its data in place.

#include <vector>

#include "platform/content/LoadContext.h"
#include "platform/content/Template.h"
#include "platform/engine/GameObject.h"

namespace ra::content_detail {

class TemplateBuilder {
 public:
  explicit TemplateBuilder(LoadContext::ErrorList& errors) : errors_(errors) {}

  // The file's roots under `parent` (null: the active scene's roots), held.
  std::vector<GameObject*> BuildHeld(const Template& t, Transform* parent);
  static void Release(const std::vector<GameObject*>& roots);

 private:
  GameObject* BuildNode(const NodeSpec& node, Transform* parent, bool fileRoot, LoadContext& ctx);
  static void Apply(Component& c, const ComponentSpec& spec, LoadContext& ctx);
  static GameObject* Resolve(const Template& t, const std::vector<GameObject*>& roots,
                             std::string_view path);

  LoadContext::ErrorList& errors_;
};

}  // namespace ra::content_detail
