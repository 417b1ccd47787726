/*
 * Finds objects in the running engine's world by name, path or tag, and passes creation and
 * changes of active state on to the engine. Every search starts from the engine's roots in their
 * order and skips inactive branches, except that FindDeepChild does so only on request. The
 * setters change a flag on the object and leave its consequences to Engine::RefreshActive.
 */
#include "platform/engine/GameObject.h"

#include <deque>

#include "platform/engine/Engine.h"

namespace ra {

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateGameObject(std::move(name), parent);
}

GameObject* FindDeepChild(Transform* root, std::string_view name, bool activeOnly) {
  std::deque<Transform*> queue;
  if (root) queue.push_back(root);
  while (!queue.empty()) {
    Transform* t = queue.front();
    queue.pop_front();
    GameObject* g = t->gameObject();
    // Skipping before the children are queued is what leaves out the whole branch.
    if (activeOnly && !g->activeInHierarchy()) continue;
    if (g->name == name) return g;
    for (Transform* child : t->children()) queue.push_back(child);
  }
  return nullptr;
}

namespace {
// Visits parents before children, depth first. The same callable goes down the recursion, so state
// it captures carries over between calls.
template <class F>
void ForEachActive(GameObject* g, F&& f) {
  if (!g->activeInHierarchy()) return;
  f(g);
  for (Transform* c : g->transform()->children()) ForEachActive(c->gameObject(), f);
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  const auto& roots = Engine::Current().roots();
  if (name.find('/') != std::string_view::npos) {
    if (name.front() == '/') name.remove_prefix(1);
    // For "A/B/C", first is "A" and rest is "B/C", which is looked up from the root's transform.
    std::string_view first = name.substr(0, name.find('/'));
    std::string_view rest = name.substr(first.size() + 1);
    // Roots may share a name, so a failed lookup under one moves on to the next.
    for (GameObject* r : roots)
      if (r->activeInHierarchy() && r->name == first)
        if (Transform* t = r->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
          return t->gameObject();
    return nullptr;
  }
  for (GameObject* r : roots)
    if (GameObject* f = FindDeepChild(r->transform(), name, true)) return f;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  for (GameObject* r : Engine::Current().roots()) {
    ForEachActive(r, [&](GameObject* g) {
      // The walk can't stop midway, so the test on found keeps the first match from being
      // overwritten.
      if (!found && g->tag == tag) found = g;
    });
    if (found) break;
  }
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* r : Engine::Current().roots())
    ForEachActive(r, [&](GameObject* g) {
      if (g->tag == tag) out.push_back(g);
    });
  return out;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Engine::Current().RefreshActive(this);
}

void GameObject::SetHeld(bool held) {
  if (held_ == held) return;
  held_ = held;
  Engine::Current().RefreshActive(this);
}

void GameObject::Attach(Component* c) { Engine::Current().Attach(this, c); }

}  // namespace ra
