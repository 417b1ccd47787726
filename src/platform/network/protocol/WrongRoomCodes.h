#pragma once
// How many wrong private-room codes a player may try, so that the 99,900 codes are not
// guessed. The room server counts joins of rooms that do not exist (per connection and per
// address), the room directory counts lookups of codes it does not know (per player and per
// address); both hold these numbers in a sliding window and refuse with the same text, even
// for a right code, until the oldest wrong one leaves the window. 10 a minute from one
// address is 14,400 a day: about a week for every code. Each server counts on its own, so an
// address that asks the directory and a room server directly gets each one's share (half a
// week for every code), and a directory of several processes allows each its own.

#include <string>

namespace ra::protocol {

inline constexpr int kWrongCodesPerPlayer = 5;  // per connection, on a room server
inline constexpr int kWrongCodesPerAddress = 10;
inline constexpr int kWrongCodeWindowSeconds = 60;

// The refusal the player reads on the feedback line; `seconds` until a try counts again.
inline std::string TooManyWrongCodes(int seconds) {
  return "Too many wrong room codes. Try again in " + std::to_string(seconds) + " seconds.";
}

}  // namespace ra::protocol
