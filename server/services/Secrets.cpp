/*
 * Draws random bytes, hashes text and writes both as lower-case hex through one helper. It keeps
 * no state, and a failing random source surfaces as an exception, never as a weaker value.
 */
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cassert>
#include <cctype>
#include <stdexcept>
#include <vector>

namespace ra::services {

namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    // High half of the byte first: 0xAF becomes "af".
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string Secrets::RandomHex(int bytes) {
  assert(bytes > 0 && "ask for at least one random byte");
  std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
  // Without randomness every secret would be guessable: stop rather than hand one out.
  if (RAND_bytes(buffer.data(), bytes) != 1)
    throw std::runtime_error("the operating system's random source failed");
  return Hex(buffer.data(), buffer.size());
}

// Eight bytes give the 16 digits; only the letters change in the upper-casing.
std::string Secrets::NewId() {
  std::string id = RandomHex(8);
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

std::string Secrets::Sha256Hex(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return Hex(digest, sizeof digest);
}

bool Secrets::Equal(std::string_view a, std::string_view b) {
  // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both texts.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ra::services
