#include "platform/engine/ComponentCast.h"

#include <cstdint>

namespace ra::detail {

std::size_t CastMemo::Home(const std::type_info* type, std::ptrdiff_t top) const {
  // type_info objects are aligned, so the low bits of the address carry little: multiply and
  // fold the high half down before masking.
  std::uint64_t h = (reinterpret_cast<std::uintptr_t>(type) ^ static_cast<std::uintptr_t>(top)) *
                    0x9E3779B97F4A7C15ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

bool CastMemo::Find(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t& offset) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(type, top);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (!s.type) return false;
    if (s.type == type && s.top == top) {
      offset = s.offset;
      return true;
    }
  }
}

void CastMemo::Insert(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t offset) {
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    used_ = 0;
    for (const Slot& s : old)
      if (s.type) Insert(s.type, s.top, s.offset);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(type, top);
  while (slots_[i].type) i = (i + 1) & mask;
  slots_[i] = {type, top, offset};
  ++used_;
}

}  // namespace ra::detail
