/*
 * Maps layer names to indices and masks through one process-wide table. Lookups read it afresh, so
 * a SetNames call affects those that follow, while masks computed earlier keep their bits.
 */
#include "platform/engine/Layers.h"

namespace ra {

namespace {
std::array<std::string, LayerMask::kCount>& Table() {
  // The built-in layers; the project file adds the game's own.
  static std::array<std::string, LayerMask::kCount> t = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  return t;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots are empty strings, so an empty name would otherwise match one of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (Table()[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < kCount ? Table()[static_cast<std::size_t>(layer)] : std::string{};
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  // Unknown names are skipped: "Default" and "UI" in the built-in table give 1 | 32 = 33.
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

void LayerMask::SetNames(const std::array<std::string, kCount>& names) { Table() = names; }
const std::array<std::string, LayerMask::kCount>& LayerMask::names() { return Table(); }

}  // namespace ra
