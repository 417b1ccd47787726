#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, one Transform
// and an ordered list of components. Created with GameObject::Create (or from a template by
// the content module) and owned by the engine's object table.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentCast.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace ra {

class GameObject final : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // A new object at the origin of `parent` (or of the active scene's root), active.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // The first active object with that name, root by root, each tree searched as FindDeepChild
  // does; or, given a '/'-separated path, the active object at that path from a root.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  Transform* transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // True from Destroy's end-of-frame pass on; lets walks skip objects already going.
  bool destroying() const { return destroying_; }

  // Adds a component of type T constructed from args. It wakes (Awake, OnEnable) at once
  // when the object is active; otherwise on first activation.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (auto* t = ComponentCast<T>(c); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (auto* t = ComponentCast<T>(c); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth first, this object first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<Component*>& components() const { return components_; }

  // Internal: the content module builds a template's tree held (inactive, nothing wakes),
  // sets every field, then releases the hold so the whole tree wakes with its data in place.
  void SetHeld(bool held);

 private:
  friend class Engine;
  friend class Transform;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (Component* c : components_)
      if (auto* t = ComponentCast<T>(c); t && !c->destroying_) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject()->CollectInChildren(out, includeInactive);
  }
  void Attach(Component* c);

  Transform* transform_ = nullptr;
  std::vector<Component*> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool held_ = false;
  bool destroying_ = false;
  int scene_ = 0;  // engine scene slot of a root object (children follow their root)
};

// The one search of a tree by name: the first object named `name` under `root`, `root`
// included, breadth-first (take the next object from a queue, return it if its name matches,
// else append its children), so a shallower object wins over a deeper one of the same name.
// `activeOnly` passes over inactive objects and everything below them. Null for a null root
// or when nothing matches.
GameObject* FindDeepChild(Transform* root, std::string_view name, bool activeOnly = false);

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
  T* c = ObjectTable::Current().Create<T>(std::forward<Args>(args)...);
  if constexpr (std::is_base_of_v<Behaviour, T>)
    static_cast<Behaviour*>(c)->callbacks_ = Behaviour::CallbacksOf<T>();
  Attach(c);
  return c;
}

// Component helpers that need the complete GameObject.
inline Transform* Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::name() const { return gameObject_->name; }
inline const std::string& Component::tag() const { return gameObject_->tag; }
inline bool Component::isActiveAndEnabled() const {
  return gameObject_->activeInHierarchy() && enabled() && !destroying_;
}
inline bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace ra
