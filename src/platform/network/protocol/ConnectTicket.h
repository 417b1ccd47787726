#pragma once
// Connect tickets: how a room server knows who a player is without calling the services.
//
// The services sign, the room server checks; both hold the same key. A ticket is text:
//
//   v1.<playerId>.<expiry>.<mac>              good on any room server
//   v2.<playerId>.<serverId>.<expiry>.<mac>   good only on the room server of that id
//
//   playerId  1 to 64 of [A-Za-z0-9_-] (so it never holds the '.' separator)
//   serverId  the same alphabet: the id a room server announces itself under
//   expiry    Unix time in whole seconds, decimal; the ticket is good while now < expiry
//   mac       lowercase hex of HMAC-SHA256(key, everything before ".<mac>")
//
// The room directory hands out v2 tickets, so a ticket for one server gets no one into another;
// v1 is what a game asking for a ticket without the directory gets.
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

// Both must be valid: a key of at least kMinTicketKeyBytes and a valid player id; `serverId`
// empty (a v1 ticket) or valid (v2, for that server only).
std::string SignConnectTicket(std::string_view key, std::string_view playerId,
                              std::int64_t expiryUnixSeconds, std::string_view serverId = "");

// The ticket's player id when the ticket is well formed, signed with `key`, not expired at
// `nowUnixSeconds` and, when it names a server (v2), names `serverId`; nothing otherwise. A
// server without an id (`serverId` empty) takes no v2 ticket. The MAC comparison takes the
// same time wherever the first wrong byte is, so a forger learns nothing from its timing.
std::optional<std::string> VerifyConnectTicket(std::string_view key, std::string_view ticket,
                                               std::int64_t nowUnixSeconds,
                                               std::string_view serverId = "");

}  // namespace ra::protocol
