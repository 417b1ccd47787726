#pragma once
// The 32 named layers. Physics, cameras and rays filter by layer masks (bit i = layer i).

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ra {

class LayerMask {
 public:
  static constexpr int kCount = 32;
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static int GetMask(std::initializer_list<std::string_view> names);
  // Replaces the table (the project file's "layers"); unnamed slots are "".
  static void SetNames(const std::array<std::string, kCount>& names);
  static const std::array<std::string, kCount>& names();
};

}  // namespace ra
