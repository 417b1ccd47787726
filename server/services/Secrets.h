#pragma once
// Random secrets and their hashes. Tokens and tickets are 256 random bits written as 64 hex
// digits; the store keeps only their SHA-256 (also hex), so a copy of the database signs
// nobody in.

#include <string>
#include <string_view>

namespace ra::services {

class Secrets {
 public:
  // 2 * bytes hex digits from the operating system's random source (OpenSSL RAND_bytes).
  static std::string RandomHex(int bytes);
  // A new 256-bit secret.
  static std::string NewToken() { return RandomHex(32); }
  // A new public id: 16 upper-case hex digits.
  static std::string NewId();
  static std::string Sha256Hex(std::string_view text);
  // Constant-time comparison of two texts of equal length (false when lengths differ).
  static bool Equal(std::string_view a, std::string_view b);
};

}  // namespace ra::services
