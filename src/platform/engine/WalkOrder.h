#pragma once
// Scene walk order: the order in which a depth-first walk over the roots meets components,
// an object's own components (in their order) before its children's. It is the order
// FindObjectsOfType and GetComponentsInChildren list things in, for lookups that keep their
// own lists instead of walking the scene.

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"

namespace ra {

// Root index, sibling index at each level down, then the component's index on its object
// minus the object's component count (negative, so before any child's sibling index).
// Lexicographic order of these is walk order. The component must be on an object.
std::vector<int> WalkPosition(const Component& c);

// Sorts components of the running engine into walk order; cheap for one or none.
template <class T>
void SortInWalkOrder(std::vector<T*>& items) {
  if (items.size() < 2) return;
  std::vector<std::pair<std::vector<int>, T*>> keyed;
  keyed.reserve(items.size());
  for (T* c : items) keyed.emplace_back(WalkPosition(*c), c);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

}  // namespace ra
