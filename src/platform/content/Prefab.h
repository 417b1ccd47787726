#pragma once
// Prefab: a shared handle to a template, an object tree described by
// content/prefabs/<name>.json (nested folders allowed: "robots/Body1"). A template is read and
// checked once, on first use, and cached; Instantiate builds a fresh copy of it, with the
// references inside the template pointing into the new copy.
//
// A handle does not own its template: templates name each other (a spawner spawning copies of
// itself), so the cache owns them all, and every handle goes invalid when Content::SetRoot
// forgets the cache.
//
// Main thread only (scene loading may check templates on its own thread; that is internal).

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra {

namespace content_detail {
struct PrefabEntry;
}

class Prefab {
 public:
  Prefab() = default;  // none: invalid, and Instantiate refuses it

  // The cached template, loaded on first use. Invalid (and the reason logged, once) when the
  // file is missing or broken beyond use.
  static Prefab Load(std::string_view name);

  bool valid() const;
  // The name it was loaded by ("robots/Body1"); "" for none.
  const std::string& name() const;
  bool operator==(const Prefab& other) const {
    return !entry_.owner_before(other.entry_) && !other.entry_.owner_before(entry_);
  }

 private:
  friend class LoadContext;
  friend struct content_detail::PrefabEntry;
  friend GameObject* Instantiate(const Prefab&, Vector3, Quaternion, Transform*);
  friend GameObject* Instantiate(const Prefab&, Transform*);
  explicit Prefab(const std::shared_ptr<content_detail::PrefabEntry>& entry) : entry_(entry) {}
  std::weak_ptr<content_detail::PrefabEntry> entry_;
};

// A new copy at the given world pose (scale from the template), under `parent` or at the scene
// root. Its objects wake (Awake, OnEnable) before this returns, with every field set. Null
// (and logged) for an invalid prefab.
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// A new copy with the template's own root pose, taken as local to `parent`.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace ra
