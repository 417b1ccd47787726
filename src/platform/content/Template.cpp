/*
 * Turns a parsed JSON document into a checked Template tree and answers name-path lookups in such
 * trees. CompilePrefab and CompileScene each set up a compiler that pairs one Template with one
 * LoadContext; CompileNode walks the nodes recursively, fetching nested templates from
 * PrefabLibrary and handing transforms, components and overrides to their own steps. CompileFields
 * binds each value to an applier and tags the object references it meets with the field's id.
 * CheckReferences must run last, with the roots in place, because it looks those references up in
 * the finished tree and removes the fields whose target is missing.
 */
#include "platform/content/Template.h"

#include <algorithm>
#include <set>

#include "platform/content/PrefabLibrary.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"

namespace ra::content_detail {

// --- finding nodes by path ---------------------------------------------------------------------

namespace {

// An unnamed instance goes by the name of its template's root, through as many nestings as it
// takes; the recursion ends because CompileNode refuses a template that contains itself.
const std::string& NameOf(const NodeSpec& node) {
  static const std::string kDefault = "GameObject";
  if (node.name) return *node.name;
  if (node.prefab) return NameOf(node.prefab->roots.front());
  return kDefault;
}

// Children as they will be built: a template instance's own first, then the ones added.
template <class F>
const NodeSpec* FirstChild(const NodeSpec& node, F&& match) {
  if (node.prefab)
    if (const NodeSpec* c = FirstChild(node.prefab->roots.front(), match)) return c;
  for (const NodeSpec& c : node.children)
    if (match(c)) return &c;
  return nullptr;
}

// Each pass takes one name off the path: "Body/Arm" looks for a child "Body", then for "Arm" below
// it. An empty path gives the starting node itself. The first child with a matching name is
// followed with no way back, so a later sibling of the same name is not tried.
const NodeSpec* FindUnder(const NodeSpec* node, std::string_view path) {
  while (node && !path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    node = FirstChild(*node, [&](const NodeSpec& c) { return NameOf(c) == part; });
    path = slash == path.npos ? std::string_view{} : path.substr(slash + 1);
  }
  return node;
}

// An instance also counts the components of its template's root, since both end up on the same
// object when built. The match is on the exact type pointer.
bool HasComponent(const NodeSpec& node, const ComponentType* type) {
  for (const ComponentSpec& c : node.components)
    if (c.type == type) return true;
  return node.prefab && HasComponent(node.prefab->roots.front(), type);
}

}  // namespace

// A template's path starts below its one root, so "" is the root; a scene's path starts with a
// root's name, so "Robot/Body" picks the first root called "Robot" and looks for "Body" under it.
// TemplateBuilder::Resolve splits paths the same way, and the two have to agree for a reference
// checked here to bind in the built copy.
const NodeSpec* FindNode(const Template& t, std::string_view objectPath) {
  if (t.roots.empty()) return nullptr;
  if (!t.scene) return FindUnder(&t.roots.front(), objectPath);
  if (objectPath.empty()) return nullptr;
  std::size_t slash = objectPath.find('/');
  std::string_view first = objectPath.substr(0, slash);
  std::string_view rest =
      slash == objectPath.npos ? std::string_view{} : objectPath.substr(slash + 1);
  for (const NodeSpec& root : t.roots)
    if (NameOf(root) == first) return FindUnder(&root, rest);
  return nullptr;
}

std::size_t CountObjects(const NodeSpec& node) {
  // An instance and its template's root are one object, so the instance adds the template's total
  // and not one more: a template of 60 with two plain childless nodes added counts 62.
  std::size_t n = node.prefab ? node.prefab->objects : 1;
  for (const NodeSpec& child : node.children) n += CountObjects(child);
  return n;
}

// --- compiling ---------------------------------------------------------------------------------

using Json = nlohmann::ordered_json;

// ctx_ reads the file name through t_ because t has been moved from by then; this relies on t_
// being declared ahead of ctx_ in the class.
TemplateCompiler::TemplateCompiler(std::shared_ptr<Template> t, LoadContext::ErrorList& errors)
    : t_(std::move(t)), ctx_(t_->file, LoadContext::Mode::Check, errors) {}

std::shared_ptr<const Template> TemplateCompiler::CompilePrefab(const Json& doc, std::string file,
                                                                const std::string& defaultName,
                                                                LoadContext::ErrorList& errors) {
  auto t = std::make_shared<Template>();
  t->file = std::move(file);
  TemplateCompiler c(t, errors);
  if (!doc.is_object()) {
    c.ctx_.Expected("one object node {\"name\": ..., \"components\": [...]}", doc);
    return nullptr;
  }
  NodeSpec root;
  if (!c.CompileNode(doc, root)) return nullptr;
  // A root that is itself an instance stays unnamed here, so that NameOf and the builder take its
  // name from the nested template.
  if (!root.name && !root.prefab) root.name = defaultName;
  t->objects = CountObjects(root);
  // Nested totals are already in the count: 2000 objects pass, 2001 refuse the whole file.
  if (t->objects > kMaxTemplateObjects) {
    c.ctx_.Error(Str("one copy would make ", t->objects, " objects, more than the ",
                     kMaxTemplateObjects, " a template may make; split it up"));
    return nullptr;
  }
  t->roots.push_back(std::move(root));
  // FindNode searches t->roots, so the root has to be moved in first; any earlier, every reference
  // would seem to dangle.
  c.CheckReferences();
  return t;
}

std::shared_ptr<const Template> TemplateCompiler::CompileScene(const Json& doc, std::string file,
                                                               LoadContext::ErrorList& errors) {
  auto t = std::make_shared<Template>();
  t->file = std::move(file);
  t->scene = true;
  TemplateCompiler c(t, errors);
  if (!doc.is_object() || !doc.contains("objects")) {
    c.ctx_.Expected("a scene {\"objects\": [object nodes]}", doc);
    return nullptr;
  }
  for (auto& [key, value] : doc.items()) {
    LoadContext::PathScope at(c.ctx_, key);
    // An unknown key is reported and skipped, while an "objects" that is no array gives up the
    // scene.
    if (key != "objects") {
      c.ctx_.Error("unknown key " + LoadContext::Quote(key) + "; a scene has \"objects\"");
      continue;
    }
    if (!value.is_array()) {
      c.ctx_.Expected("an array of object nodes", value);
      return nullptr;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
      LoadContext::PathScope item(c.ctx_, i);
      NodeSpec node;
      if (c.CompileNode(value[i], node)) t->roots.push_back(std::move(node));
    }
  }
  c.CheckReferences();
  return t;
}

// False means the caller must drop the node. That is decided before any field is bound, so a
// dropped node leaves no pending references behind. Mistakes in single keys are reported and the
// node still compiles without them.
bool TemplateCompiler::CompileNode(const Json& j, NodeSpec& out) {
  if (!j.is_object()) {
    ctx_.Expected("an object node", j);
    return false;
  }
  out.path = ctx_.path();

  // The template comes first: "overrides" and the additions are checked against it.
  if (auto it = j.find("prefab"); it != j.end()) {
    LoadContext::PathScope at(ctx_, "prefab");
    if (!it->is_string()) {
      ctx_.Expected("a template name", nlohmann::json(*it));
      return false;
    }
    const std::string name = it->get<std::string>();
    if (auto bad = CheckContentName(name, "template")) {
      ctx_.Error(*bad);
      return false;
    }
    auto entry = PrefabLibrary::Get().Acquire(name, ctx_.errors_);
    // An entry that is not ready is still being compiled, which here means the template was
    // reached from inside itself. The acquire load also keeps the reads of missing and tmpl below
    // from moving ahead of it.
    if (!entry->ready.load(std::memory_order_acquire)) {
      ctx_.Error("template nesting cycle: " + PrefabLibrary::Get().Chain(name) +
                 "; a template cannot contain itself");
      return false;
    }
    if (entry->missing) {
      ctx_.Error(MissingPrefabMessage(name));
      return false;
    }
    if (!entry->tmpl) {
      ctx_.Error("template " + LoadContext::Quote(name) + " could not be read (see its own error)");
      return false;
    }
    // Shared, not copied: the nested template, and the JSON its appliers point at, lives at least
    // as long as this node.
    out.prefab = entry->tmpl;
  }

  for (auto& [key, value] : j.items()) {
    LoadContext::PathScope at(ctx_, key);
    if (key == "prefab") continue;
    if (key == "name" || key == "tag") {
      if (!value.is_string()) {
        ctx_.Expected("a string", nlohmann::json(value));
        continue;
      }
      (key == "name" ? out.name : out.tag) = value.get<std::string>();
    } else if (key == "layer") {
      // A layer that cannot be read is reported and left unset, so the builder leaves the object's
      // layer alone.
      if (value.is_string()) {
        int layer = LayerMask::NameToLayer(value.get<std::string>());
        if (layer < 0)
          ctx_.Error("unknown layer " + LoadContext::Describe(nlohmann::json(value)) +
                     "; the project file's \"layers\" names them");
        else
          out.layer = layer;
      } else if (value.is_number_integer() && value.get<int>() >= 0 &&
                 value.get<int>() < LayerMask::kCount) {
        out.layer = value.get<int>();
      } else {
        ctx_.Expected("a layer name or a number 0..31", nlohmann::json(value));
      }
    } else if (key == "active") {
      if (!value.is_boolean())
        ctx_.Expected("true or false", nlohmann::json(value));
      else
        out.active = value.get<bool>();
    } else if (key == "transform") {
      CompileTransform(value, out);
    } else if (key == "components") {
      CompileComponents(value, out.components);
    } else if (key == "children") {
      if (!value.is_array()) {
        ctx_.Expected("an array of object nodes", nlohmann::json(value));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        LoadContext::PathScope item(ctx_, i);
        NodeSpec child;
        // A refused child is left out and its siblings stay; error paths keep counting by position
        // in the file, not in out.children.
        if (CompileNode(value[i], child)) out.children.push_back(std::move(child));
      }
    } else if (key == "overrides") {
      if (!out.prefab)
        ctx_.Error("\"overrides\" change a template instance; this node has no \"prefab\"");
      else
        CompileOverrides(value, out);
    } else {
      ctx_.Error("unknown key " + LoadContext::Quote(key) +
                 "; a node has name, tag, layer, active, transform, components, children, "
                 "prefab, overrides");
    }
  }
  return true;
}

// Each part is set only when present and readable. The builder skips unset parts, so an instance
// with just a "position" keeps its template's rotation and scale.
void TemplateCompiler::CompileTransform(const Json& j, NodeSpec& out) {
  if (!j.is_object()) {
    ctx_.Expected("{\"position\", \"rotation\", \"scale\"}", nlohmann::json(j));
    return;
  }
  for (auto& [key, value] : j.items()) {
    LoadContext::PathScope at(ctx_, key);
    const nlohmann::json v(value);
    if (key == "position") {
      Vector3 p;
      if (FieldCodec<Vector3>::Read(v, p, ctx_)) out.position = p;
    } else if (key == "rotation") {
      Quaternion q;
      if (FieldCodec<Quaternion>::Read(v, q, ctx_)) out.rotation = q;
    } else if (key == "scale") {
      Vector3 s;
      if (FieldCodec<Vector3>::Read(v, s, ctx_)) out.scale = s;
    } else {
      ctx_.Error("unknown key " + LoadContext::Quote(key) +
                 "; a transform has position, rotation, scale");
    }
  }
}

void TemplateCompiler::CompileComponents(const Json& j, std::vector<ComponentSpec>& out) {
  if (!j.is_array()) {
    ctx_.Expected("an array of components", nlohmann::json(j));
    return;
  }
  // All or nothing: 100 components are compiled, 101 drop the whole array, while the node itself
  // survives.
  if (j.size() > kMaxObjectComponents) {
    ctx_.Error(Str(j.size(), " components, more than the ", kMaxObjectComponents,
                   " an object may carry; the object is built without them"));
    return;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext::PathScope item(ctx_, i);
    const Json& c = j[i];
    if (!c.is_object()) {
      ctx_.Expected("a component {\"type\": ..., fields...}", nlohmann::json(c));
      continue;
    }
    ComponentSpec spec;
    spec.path = ctx_.path();
    {
      // The scope ends before the fields are compiled, so their error paths hang off the component
      // and not off its "type".
      LoadContext::PathScope at(ctx_, "type");
      auto type = c.find("type");
      if (type == c.end()) {
        ctx_.Error("the component has no \"type\"");
        continue;
      }
      if (!type->is_string()) {
        ctx_.Expected("a component type name", nlohmann::json(*type));
        continue;
      }
      spec.type = ComponentRegistry::Get().Find(type->get<std::string>());
      if (!spec.type) {
        ctx_.Error("unknown component type " + LoadContext::Describe(nlohmann::json(*type)));
        continue;
      }
    }
    CompileFields(c, spec, {"type"});
    out.push_back(std::move(spec));
  }
}

void TemplateCompiler::CompileOverrides(const Json& j, NodeSpec& out) {
  if (!j.is_array()) {
    ctx_.Expected("an array of {\"target\", \"type\", fields...}", nlohmann::json(j));
    return;
  }
  // Targets are looked up in the nested template alone, not among the children this node adds; the
  // builder likewise applies overrides before it builds those children.
  const Template& inner = *out.prefab;
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext::PathScope item(ctx_, i);
    const Json& o = j[i];
    if (!o.is_object()) {
      ctx_.Expected("an override {\"target\", \"type\", fields...}", nlohmann::json(o));
      continue;
    }
    OverrideSpec spec;
    const NodeSpec* target = &inner.roots.front();
    if (auto t = o.find("target"); t != o.end()) {
      LoadContext::PathScope at(ctx_, "target");
      std::string path;
      bool isNull = false;
      // Leaving "target" out means the instance's root, and spec.target stays "" for the builder;
      // an explicit null is refused instead of being read the same way.
      if (!ReadObjectPath(nlohmann::json(*t), path, isNull, ctx_) || isNull) {
        if (isNull) ctx_.Expected("an object path", nullptr);
        continue;
      }
      target = FindUnder(target, path);
      if (!target) {
        ctx_.Error("template \"" + NameOf(inner.roots.front()) + "\" has no object at " +
                   LoadContext::Quote(path, '\''));
        continue;
      }
      spec.target = path;
    }
    {
      LoadContext::PathScope at(ctx_, "type");
      auto type = o.find("type");
      if (type == o.end() || !type->is_string()) {
        ctx_.Expected("the type of a component the template has",
                      type == o.end() ? nlohmann::json() : nlohmann::json(*type));
        continue;
      }
      spec.component.type = ComponentRegistry::Get().Find(type->get<std::string>());
      if (!spec.component.type) {
        ctx_.Error("unknown component type " + LoadContext::Describe(nlohmann::json(*type)));
        continue;
      }
      if (!HasComponent(*target, spec.component.type)) {
        ctx_.Error("'" + (spec.target.empty() ? NameOf(*target) : spec.target) + "' has no " +
                   spec.component.type->name() + " to override");
        continue;
      }
    }
    // Taken once the inner scopes have closed, so it names the override entry as a whole.
    spec.component.path = ctx_.path();
    CompileFields(o, spec.component, {"target", "type"});
    out.overrides.push_back(std::move(spec));
  }
}

void TemplateCompiler::CompileFields(const Json& j, ComponentSpec& spec,
                                     std::initializer_list<std::string_view> skip) {
  for (auto& [key, value] : j.items()) {
    if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
    LoadContext::PathScope at(ctx_, key);
    const ComponentType::FieldBinder* binder = spec.type->FindField(key);
    if (!binder) {
      ctx_.Error("unknown field " + LoadContext::Quote(key) + " of " + spec.type->name() +
                 " (its fields: " + spec.type->FieldList() + ")");
      continue;
    }
    // Ids start at 1, which leaves owner 0 for "no field". References recorded while the binder
    // runs carry this id, so they can be withdrawn if the bind fails, or lead CheckReferences back
    // to the field.
    const std::size_t id = nextField_++;
    ctx_.owner_ = id;
    const std::size_t before = ctx_.deferredCount();
    // The value is stored before binding because an applier may keep pointing at it. A deque
    // leaves its other elements in place when one is added or removed at the end, so earlier
    // appliers stay valid. If the binder defers nothing (deferredCount is the same before and
    // after), the copy is popped again.
    t_->values.emplace_back(value);
    ComponentType::Applier apply = (*binder)(t_->values.back(), ctx_);
    if (!apply) {
      std::erase_if(ctx_.references_,
                    [id](const LoadContext::PendingReference& r) { return r.owner == id; });
    }
    // Only fields decoded again on every build keep their JSON.
    if (!apply || ctx_.deferredCount() == before) t_->values.pop_back();
    if (apply) spec.fields.push_back({ctx_.path(), id, std::move(apply)});
  }
  ctx_.owner_ = 0;
}

// Waits for the whole tree because a reference may name a node that comes later in the file. One
// missing target drops its entire field, even if other references in that field resolve.
void TemplateCompiler::CheckReferences() {
  std::set<std::size_t> dropped;
  for (const LoadContext::PendingReference& r : ctx_.references_) {
    if (FindNode(*t_, r.objectPath)) continue;
    // The scopes that led to the value closed long ago, so its path is put back by hand for the
    // error.
    ctx_.path_ = r.valuePath;
    if (t_->scene && r.objectPath.empty())
      ctx_.Error("a scene has no single root: start the path with a root object's name");
    else
      ctx_.Error("no object at " + LoadContext::Quote(r.objectPath, '\'') +
                 " (paths go by object names from the root of this file)");
    dropped.insert(r.owner);
  }
  ctx_.references_.clear();
  ctx_.path_.clear();
  if (dropped.empty()) return;
  auto prune = [&](ComponentSpec& c) {
    std::erase_if(c.fields, [&](const FieldSpec& f) { return dropped.count(f.id) > 0; });
  };
  // The lambda gets itself as an argument in order to recurse. It stays within this file's nodes:
  // nested templates are const and shared, and had their own references checked when they were
  // compiled.
  auto walk = [&](auto& self, NodeSpec& n) -> void {
    for (ComponentSpec& c : n.components) prune(c);
    for (OverrideSpec& o : n.overrides) prune(o.component);
    for (NodeSpec& child : n.children) self(self, child);
  };
  for (NodeSpec& root : t_->roots) walk(walk, root);
}

}  // namespace ra::content_detail
