/*
 * Adds entries to the cast table; Find must have missed first, since a duplicate key is not looked
 * for.
 */
#include "platform/engine/ComponentCast.h"

namespace ra::detail {

void CastMemo::Insert(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t offset) {
  // Probes end at an empty slot, so the table stays half empty: the ninth entry doubles 16 slots
  // to 32.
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
