#pragma once
// eventOpcodes: the room events the two players' games raise to each other.

#include <cstdint>

namespace ra::game {

class eventOpcodes {
 public:
  // The room holds two players: close it, exchange profiles, count down, start the match.
  static constexpr std::uint8_t OnRoomFill = 1;
};

}  // namespace ra::game
