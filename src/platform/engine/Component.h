#pragma once
// Component: a piece of behaviour or data attached to one GameObject.
//
// Lifecycle callbacks (all public so the engine can tell which a type overrides):
//   Awake      once, the first time the object is active in the hierarchy
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the first Update after the first OnEnable
//   OnDisable  each time it stops being active and enabled (also before destruction)
//   OnDestroy  once, when the component or its object is destroyed (only if it woke)

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace ra {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  // Defined inline in GameObject.h, which every file that calls these must include: declared
  // inline here so that a file that does not fails to compile ("used but never defined")
  // instead of failing to link in an optimised build, where no out-of-line copy is emitted.
  inline Transform* transform() const;
  inline const std::string& name() const;
  inline const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Components without an enabled flag count as enabled.
  virtual bool enabled() const { return true; }
  // Active in the hierarchy, enabled, and not being destroyed.
  inline bool isActiveAndEnabled() const;  // GameObject.h as well
  // Being destroyed: GetComponent no longer finds it.
  bool destroying() const { return destroying_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;

  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;  // OnDestroy delivered or about to be
};

}  // namespace ra
