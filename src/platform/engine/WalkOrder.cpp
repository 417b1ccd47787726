/*
 * Builds the key from the component up to its root, then reverses it: the second of three
 * components on root 4's child 0 gives {4, 0, -2}.
 */
#include "platform/engine/WalkOrder.h"

#include "platform/engine/GameObject.h"

namespace ra {

std::vector<int> WalkPosition(const Component& c) {
  std::vector<int> path;
  const auto& parts = c.gameObject()->components();
  path.push_back(static_cast<int>(std::find(parts.begin(), parts.end(), &c) - parts.end()));
  for (const Transform* t = c.transform(); t; t = t->parent()) path.push_back(t->GetSiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace ra
