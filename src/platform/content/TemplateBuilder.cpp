#include "platform/content/TemplateBuilder.h"

#include "platform/engine/Ref.h"

namespace ra::content_detail {

std::vector<GameObject*> TemplateBuilder::BuildHeld(const Template& t, Transform* parent) {
  LoadContext ctx(t.file, LoadContext::Mode::Build, errors_);
  std::vector<GameObject*> roots;
  roots.reserve(t.roots.size());
  for (const NodeSpec& node : t.roots) roots.push_back(BuildNode(node, parent, true, ctx));

  // Binds may not add references, but index anyway: the list is the context's.
  for (std::size_t i = 0; i < ctx.references_.size(); ++i) {
    LoadContext::PendingReference& r = ctx.references_[i];
    ctx.path_ = r.valuePath;
    if (GameObject* target = Resolve(t, roots, r.objectPath))
      r.bind(*target, ctx);
    else
      ctx.Error("no object at " + LoadContext::Quote(r.objectPath, '\'') + " in the new copy");
  }
  for (auto& fn : ctx.after_) fn();
  return roots;
}

void TemplateBuilder::Release(const std::vector<GameObject*>& roots) {
  // A waking root may destroy another (a duplicate manager); handles tell.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (r) r->SetHeld(false);
}

GameObject* TemplateBuilder::BuildNode(const NodeSpec& node, Transform* parent, bool fileRoot,
                                       LoadContext& ctx) {
  GameObject* g;
  Transform* t;
  if (node.prefab) {
    // The instance is a file of its own: its references point into itself and are bound
    // before anything of this file refers into it.
    g = BuildHeld(*node.prefab, parent).front();
    t = g->transform();
    if (node.name) g->name = *node.name;
    for (const OverrideSpec& o : node.overrides) {
      Transform* target = o.target.empty() ? t : t->Find(o.target);
      Component* c = target ? o.component.type->FindOn(*target->gameObject()) : nullptr;
      if (!c) {
        ctx.path_ = o.component.path;
        ctx.Error("no " + o.component.type->name() + " at '" + o.target + "' to override");
        continue;
      }
      Apply(*c, o.component, ctx);
    }
  } else {
    g = GameObject::Create(node.name ? *node.name : "GameObject", parent);
    if (fileRoot) g->SetHeld(true);
    t = g->transform();
  }
  if (node.tag) g->tag = *node.tag;
  if (node.layer) g->layer = *node.layer;
  if (node.position) t->SetLocalPosition(*node.position);
  if (node.rotation) t->SetLocalRotation(*node.rotation);
  if (node.scale) t->SetLocalScale(*node.scale);

  for (const ComponentSpec& spec : node.components) Apply(*spec.type->AddTo(*g), spec, ctx);
  for (const NodeSpec& child : node.children) BuildNode(child, t, false, ctx);
  if (node.active) g->SetActive(*node.active);
  // Inside a held tree an instance's own hold can go at once: its ancestors keep it asleep.
  if (node.prefab && !fileRoot) g->SetHeld(false);
  return g;
}

void TemplateBuilder::Apply(Component& c, const ComponentSpec& spec, LoadContext& ctx) {
  for (const FieldSpec& f : spec.fields) {
    ctx.path_ = f.path;
    f.apply(c, ctx);
  }
}

GameObject* TemplateBuilder::Resolve(const Template& t, const std::vector<GameObject*>& roots,
                                     std::string_view path) {
  if (roots.empty()) return nullptr;
  GameObject* root = roots.front();
  if (t.scene) {
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    path = slash == path.npos ? std::string_view{} : path.substr(slash + 1);
    root = nullptr;
    for (GameObject* r : roots)
      if (r->name == first) {
        root = r;
        break;
      }
    if (!root) return nullptr;
  }
  if (path.empty()) return root;
  Transform* found = root->transform()->Find(path);
  return found ? found->gameObject() : nullptr;
}

}  // namespace ra::content_detail
