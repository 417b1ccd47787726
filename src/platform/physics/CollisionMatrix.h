#pragma once
// Which layers collide with which: one bit row per layer (bit j of row i set: layers i and j
// collide), kept symmetric. Everything collides until told otherwise.

#include <array>
#include <cstdint>

#include "platform/engine/Layers.h"

namespace ra {

class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(~0u); }

  // Layers outside 0..31 are ignored by the setter and collide with nothing in the getter.
  void SetIgnore(int a, int b, bool ignore) {
    if (!Valid(a) || !Valid(b)) return;
    Set(a, b, !ignore);
    Set(b, a, !ignore);
  }
  bool Collides(int a, int b) const {
    return Valid(a) && Valid(b) && ((rows_[static_cast<std::size_t>(a)] >> b) & 1u);
  }
  std::uint32_t row(int layer) const {
    return Valid(layer) ? rows_[static_cast<std::size_t>(layer)] : 0u;
  }
  static bool Valid(int layer) { return layer >= 0 && layer < LayerMask::kCount; }

 private:
  void Set(int a, int b, bool on) {
    auto& r = rows_[static_cast<std::size_t>(a)];
    r = on ? (r | (1u << b)) : (r & ~(1u << b));
  }
  std::array<std::uint32_t, LayerMask::kCount> rows_;
};

}  // namespace ra
