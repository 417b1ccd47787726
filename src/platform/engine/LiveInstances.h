#pragma once
// Every object of a component type alive in any engine's object table, for the components
// found by type every frame (cameras, canvases, audio listeners) without a walk of the scene.
// The type's constructor calls Add and its destructor Remove. Objects are only made and
// deleted on the main thread, and only it asks.

#include <algorithm>
#include <vector>

#include "platform/engine/Object.h"

namespace ra {

template <class T>
class LiveInstances {
 public:
  static void Add(T* t) { All().push_back(t); }
  static void Remove(T* t) { std::erase(All(), t); }

  // Those of the running engine that are active and enabled, in no particular order. One
  // counts the moment its object is active in the hierarchy, as a scene walk would see it,
  // even before its own OnEnable has run.
  static std::vector<T*> Live() {
    const ObjectTable& table = ObjectTable::Current();
    std::vector<T*> out;
    for (T* t : All())
      if (t->gameObject() && table.Resolve(t->id()) == t && t->isActiveAndEnabled())
        out.push_back(t);
    return out;
  }

 private:
  static std::vector<T*>& All() {
    static std::vector<T*> all;
    return all;
  }
};

}  // namespace ra
