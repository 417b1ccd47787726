/*
 * Builds and checks the text tickets that tell a server who a player is. Signing and verifying
 * share one path: Signed lays out the fields and Mac turns that text into a hex digest. The
 * verifier splits a ticket with Field, checks each part, then rebuilds the signed text from the
 * parsed values and compares digests. The layout in Signed and the parsing order in
 * VerifyConnectTicket must therefore change together. No state is kept between calls; the key is
 * passed in each time.
 */
#include "platform/network/protocol/ConnectTicket.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cassert>
#include <fstream>
#include <iterator>

namespace ra::protocol {
namespace {

constexpr std::size_t kMaxPlayerId = 64;
constexpr std::size_t kMacHex = 64;           // SHA-256: 32 bytes, two hex digits each
// The largest 18-digit number is below 10^18 and int64 holds about 9.2 * 10^18, so the digit loop
// in VerifyConnectTicket cannot overflow.
constexpr std::size_t kMaxExpiryDigits = 18;  // fits int64 with room to spare

std::string Mac(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: byte 0xa7 becomes "a7". The verifier compares text, so a MAC in uppercase
    // hex does not match.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

// What the MAC covers: everything before ".<mac>".
std::string Signed(std::string_view playerId, std::string_view serverId, std::int64_t expiry) {
  // The presence of a server id picks the version: player "bob" with expiry 1700 gives
  // "v1.bob.1700", and with server "eu1" it gives "v2.bob.eu1.1700".
  std::string text(serverId.empty() ? "v1." : "v2.");
  text.append(playerId).append(".");
  if (!serverId.empty()) text.append(serverId).append(".");
  text.append(std::to_string(expiry));
  return text;
}

// The next '.'-ended field of `rest`, removed from it; nothing when there is no '.'.
std::optional<std::string_view> Field(std::string_view& rest) {
  // From "v1.bob.1700.ab" this returns "v1" and leaves "bob.1700.ab". Without a dot, `rest` stays
  // as it was. The result points into the caller's text and copies nothing.
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view field = rest.substr(0, dot);
  rest.remove_prefix(dot + 1);
  return field;
}

}  // namespace

std::optional<std::string> LoadTicketKey(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "key file " + file.string() + " cannot be read";
    return std::nullopt;
  }
  std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Newline first, then carriage return, so a CRLF ending goes completely. The length check comes
  // after, so 32 bytes that end in a newline count as 31 and are refused.
  if (!key.empty() && key.back() == '\n') key.pop_back();
  if (!key.empty() && key.back() == '\r') key.pop_back();
  if (key.size() < kMinTicketKeyBytes) {
    error = "key file " + file.string() + " holds " + std::to_string(key.size()) +
            " bytes; a key needs at least " + std::to_string(kMinTicketKeyBytes) +
            " (make one with: head -c 48 /dev/urandom | base64 > " + file.string() + ")";
    return std::nullopt;
  }
  return key;
}

bool IsValidPlayerId(std::string_view playerId) {
  if (playerId.empty() || playerId.size() > kMaxPlayerId) return false;
  for (char c : playerId) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string SignConnectTicket(std::string_view key, std::string_view playerId,
                              std::int64_t expiryUnixSeconds, std::string_view serverId) {
  assert(key.size() >= kMinTicketKeyBytes && "load the key with LoadTicketKey, which checks it");
  assert(IsValidPlayerId(playerId) && "player ids are 1 to 64 of [A-Za-z0-9_-]");
  assert((serverId.empty() || IsValidPlayerId(serverId)) &&
         "server ids are 1 to 64 of [A-Za-z0-9_-]");
  assert(expiryUnixSeconds >= 0 && "the expiry is a Unix time");
  const std::string text = Signed(playerId, serverId, expiryUnixSeconds);
  return text + "." + Mac(key, text);
}

std::optional<std::string> VerifyConnectTicket(std::string_view key, std::string_view ticket,
                                               std::int64_t nowUnixSeconds,
                                               std::string_view serverId) {
  if (key.size() < kMinTicketKeyBytes) return std::nullopt;
  // v1 . player . expiry . mac   or   v2 . player . server . expiry . mac
  std::string_view rest = ticket;
  const auto version = Field(rest);
  if (!version || (*version != "v1" && *version != "v2")) return std::nullopt;
  const auto playerField = Field(rest);
  if (!playerField) return std::nullopt;
  const std::string_view player = *playerField;
  std::string_view server;
  // For v1 `server` stays empty, which makes Signed choose the "v1." prefix again when the MAC is
  // recomputed.
  if (*version == "v2") {
    const auto serverField = Field(rest);
    if (!serverField || !IsValidPlayerId(*serverField)) return std::nullopt;
    server = *serverField;
  }
  const auto expiryField = Field(rest);
  if (!expiryField) return std::nullopt;
  const std::string_view expiryText = *expiryField;
  // The MAC is whatever remains, so surplus fields end up in it and fail the comparisons below.
  const std::string_view mac = rest;

  if (!IsValidPlayerId(player)) return std::nullopt;
  if (expiryText.empty() || expiryText.size() > kMaxExpiryDigits) return std::nullopt;
  std::int64_t expiry = 0;
  for (char c : expiryText) {
    if (c < '0' || c > '9') return std::nullopt;
    expiry = expiry * 10 + (c - '0');
  }
  // Leading zeros would let one expiry have many spellings; the signer never writes them.
  if (expiryText.size() > 1 && expiryText[0] == '0') return std::nullopt;
  // Must precede CRYPTO_memcmp, which reads kMacHex bytes from both sides and would run past a
  // shorter MAC.
  if (mac.size() != kMacHex) return std::nullopt;

  const std::string expected = Mac(key, Signed(player, server, expiry));
  if (CRYPTO_memcmp(expected.data(), mac.data(), kMacHex) != 0) return std::nullopt;
  // The expiry second itself is too late: expiry 1000 passes at 999 and fails at 1000.
  if (nowUnixSeconds >= expiry) return std::nullopt;
  // A ticket for one server is no ticket for another (nor for a server that has no id).
  if (server != serverId && !server.empty()) return std::nullopt;
  // Copied because `player` only points into the caller's ticket.
  return std::string(player);
}

}  // namespace ra::protocol
