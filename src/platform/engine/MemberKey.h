#pragma once
// Identity of a member function, for "remove the handler I added" and "cancel the call I
// scheduled". Two keys are equal when they name the same member function of the same class.

#include <array>
#include <cstring>
#include <typeinfo>

namespace ra {

struct MemberKey {
  std::array<unsigned char, 16> bytes{};
  const std::type_info* type = nullptr;

  template <class M>
  static MemberKey Of(M member) {
    static_assert(sizeof(M) <= sizeof(bytes), "member pointer too large for MemberKey");
    MemberKey k;
    std::memcpy(k.bytes.data(), &member, sizeof(M));
    k.type = &typeid(M);
    return k;
  }
  bool operator==(const MemberKey& o) const {
    return bytes == o.bytes && (type == o.type || (type && o.type && *type == *o.type));
  }
};

}  // namespace ra
