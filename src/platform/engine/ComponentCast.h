#pragma once
// ComponentCast<T>(c): dynamic_cast<T*>(c) for a component, remembered per concrete type.
// The C++ runtime's cast compares type names with strcmp at every base class it passes, and
// GetComponent and the scene walks cast every component they look at, many thousands of
// times a frame. What a cast gives depends only on the component's most-derived type, where
// the Component sits inside it, and the target, so each such case asks the runtime once and
// then costs a table probe.
//
// Main thread only, like everything else that touches objects.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"

namespace ra {

namespace detail {

// Open-addressed table from (most-derived type, offset of the Component inside the object) to
// the offset of the target inside the object, counted from the Component; kFails when the
// cast gives null.
class CastMemo {
 public:
  static constexpr std::ptrdiff_t kFails = PTRDIFF_MIN;
  CastMemo() : slots_(16) {}
  // False when this case has not been seen yet. Inline: it runs for every component looked at.
  bool Find(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t& offset) const {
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
  void Insert(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t offset);

 private:
  struct Slot {
    const std::type_info* type = nullptr;  // null: empty
    std::ptrdiff_t top = 0;
    std::ptrdiff_t offset = 0;
  };
  std::size_t Home(const std::type_info* type, std::ptrdiff_t top) const {
    // type_info objects are aligned, so the low bits of the address carry little: multiply
    // and fold the high half down before masking.
    std::uint64_t h = (reinterpret_cast<std::uintptr_t>(type) ^ static_cast<std::uintptr_t>(top)) *
                      0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
  }

  std::vector<Slot> slots_;  // size a power of two, at most half full
  std::size_t used_ = 0;
};

inline const char* Bytes(const void* p) { return static_cast<const char*>(p); }

}  // namespace detail

template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  static detail::CastMemo memo;
  const std::type_info* type = &typeid(*c);
  const std::ptrdiff_t top = detail::Bytes(c) - detail::Bytes(dynamic_cast<void*>(c));
  std::ptrdiff_t offset;
  if (memo.Find(type, top, offset))
    return offset == detail::CastMemo::kFails
               ? nullptr
               : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  T* t = dynamic_cast<T*>(c);
  memo.Insert(type, top, t ? detail::Bytes(t) - detail::Bytes(c) : detail::CastMemo::kFails);
  return t;
}

}  // namespace ra
