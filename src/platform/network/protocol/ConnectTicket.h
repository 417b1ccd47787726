#pragma once
// Connect tickets: how a room server knows who a player is without calling the services.
//
// The services sign, the room server checks; both hold the same key. A ticket is text:
//
//   v1.<playerId>.<expiry>.<mac>
//
//   playerId  1 to 64 of [A-Za-z0-9_-] (so it never holds the '.' separator)
//   expiry    Unix time in whole seconds, decimal; the ticket is good while now < expiry
//   mac       lowercase hex of HMAC-SHA256(key, "v1.<playerId>.<expiry>")
//
// The key file's whole content is the key, one trailing newline stripped; keys under 32 bytes
// are refused (a short key makes the MAC guessable). The player id a server uses comes from the
// ticket alone, never from anything else the client says.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ra::protocol {

inline constexpr std::size_t kMinTicketKeyBytes = 32;

// The key in `file`, or nothing with the reason in `error` (missing, unreadable, too short).
std::optional<std::string> LoadTicketKey(const std::filesystem::path& file, std::string& error);

bool IsValidPlayerId(std::string_view playerId);

// Both must be valid: a key of at least kMinTicketKeyBytes and a valid player id.
std::string SignConnectTicket(std::string_view key, std::string_view playerId,
                              std::int64_t expiryUnixSeconds);

// The ticket's player id when the ticket is well formed, signed with `key` and not expired at
// `nowUnixSeconds`; nothing otherwise. The MAC comparison takes the same time wherever the
// first wrong byte is, so a forger learns nothing from the answer's timing.
std::optional<std::string> VerifyConnectTicket(std::string_view key, std::string_view ticket,
                                               std::int64_t nowUnixSeconds);

}  // namespace ra::protocol
