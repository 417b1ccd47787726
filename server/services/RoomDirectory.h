#pragma once
// The room directory (/rooms/announce, /backend/rooms/...): which room servers are up, where
// a player goes for a match, and which server holds a private room's code. It lives in the
// store, so every services process answers alike; a server that stops announcing drops out
// api::kRoomExpirySeconds after its last announcement. Placements answer with a connect
// ticket that names the server, so it gets its holder into that server only.

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "Context.h"
#include "Http.h"
#include "Store.h"

namespace ra::services {

class Router;

class RoomDirectory {
 public:
  explicit RoomDirectory(Context& context) : context_(context) {}
  void Register(Router& router);

 private:
  Response Announce(Request& request);
  Response Random(Request& request);
  Response Private(Request& request);
  Response Join(Request& request);
  Response Lobby(Request& request);

  // The caller's id from the session ticket; 501 first when the directory is off (no operator
  // key), then 503 when tickets are off.
  std::string Caller(StoreSession& session, const Request& request) const;
  // A code lookup's turn under the limits on codes no room has, for the caller's address and
  // then the player (`counted`), as the room servers limit wrong codes: so the directory is no
  // way around them. The turn is counted before the lookup, so lookups made at once cannot all
  // pass, and taken back when the code is found. Over either limit even a right code is
  // refused (429, with the room servers' text) until the oldest wrong one leaves the window.
  void TakeWrongCodeTurn(const std::array<std::string, 2>& counted) const;
  // {serverId, host, port, ticket, expiresAt} for `row` (server_id, host, port).
  nlohmann::json Placement(const Row& row, const std::string& playerId) const;

  Context& context_;
};

}  // namespace ra::services
