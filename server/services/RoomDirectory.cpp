#include "RoomDirectory.h"

#include "Auth.h"
#include "Router.h"
#include "Secrets.h"
#include "Wire.h"
#include "platform/network/protocol/ConnectTicket.h"
#include "platform/network/protocol/WrongRoomCodes.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr std::size_t kMaxHostBytes = 253;  // a DNS name at most
constexpr int kMaxCapacity = 1'000'000;
// A player waiting for a random match is offered to the next asker for this long; one that
// left meanwhile costs that asker only a wait of its own on the same server.
constexpr long long kRandomWaitSeconds = 30;
// Random matches all go to one server for this long, then to the least loaded one again. Two
// askers who come before the first one's room exists both create a room and wait, unseen by
// the wait rows; on the same server the next asker's random join finds them either way.
constexpr long long kRandomServerSeconds = 10;
// A private room's code stays taken this long: longer than anyone waits in a room for a
// friend, short enough that the 99,900 codes never run out.
constexpr long long kPrivateCodeSeconds = 3600;
constexpr int kCodeDraws = 32;

// 100..99999, as the game's own private rooms draw it.
std::string DrawCode() {
  const unsigned long value = std::stoul(Secrets::RandomHex(4), nullptr, 16);
  return std::to_string(100 + value % 99900);
}

// The least loaded live server; 503 when there is none.
Row LeastLoaded(StoreSession& s, long long now) {
  Rows servers = s.Exec(Stmt::kLiveRoomServers, {std::to_string(now)});
  if (servers.empty()) throw HttpError(503, "no room server is up; try again in a few seconds", 5);
  return servers.front();
}

}  // namespace

void RoomDirectory::Register(Router& router) {
  router.Add("POST", api::kRoomAnnouncePath, this, &RoomDirectory::Announce);
  router.Add("POST", api::kRoomRandomPath, this, &RoomDirectory::Random);
  router.Add("POST", api::kRoomPrivatePath, this, &RoomDirectory::Private);
  router.Add("POST", api::kRoomJoinPath, this, &RoomDirectory::Join);
  router.Add("POST", api::kRoomLobbyPath, this, &RoomDirectory::Lobby);
  // Finding a room by its code and listing the lobby write nothing: they need not wait behind
  // the store's writer.
  for (std::string_view path : {api::kRoomJoinPath, api::kRoomLobbyPath})
    router.SetLane("POST", path, [](const Request&) { return Lane::kRead; });
}

Response RoomDirectory::Announce(Request& request) {
  if (context_.operatorKey.empty())
    throw HttpError(503, "the room directory is off: start the services with --operator-key-file");
  // Hashes make the comparison constant-time whatever the given secret's length.
  if (!Secrets::Equal(Secrets::Sha256Hex(request.authorization),
                      Secrets::Sha256Hex(context_.operatorKey)))
    throw HttpError(401, "announcing a room server takes the operator key");
  const nlohmann::json body = Wire::Object(request);
  const std::string id = Wire::Text(body, api::kServerId, 64);
  if (!protocol::IsValidPlayerId(id))
    throw HttpError(400, "\"serverId\" must be 1 to 64 of A-Z, a-z, 0-9, _ and -");
  const std::string host = Wire::Text(body, api::kHost, kMaxHostBytes);
  const long long port = Wire::Integer(body, api::kPort, 1, 65535);
  const long long capacity = Wire::Integer(body, api::kCapacity, 1, kMaxCapacity);
  const long long load = Wire::Integer(body, api::kLoad, 0, kMaxCapacity);
  const long long expiresAt = Auth::Now() + api::kRoomExpirySeconds;
  context_.store.Transact([&](StoreSession& s) {
    s.Exec(Stmt::kAnnounceRoomServer, {id, host, std::to_string(port), std::to_string(capacity),
                                       std::to_string(load), std::to_string(expiresAt)});
  });
  return Wire::Json(nlohmann::json::object());
}

std::string RoomDirectory::Caller(StoreSession& session, const Request& request) const {
  // No room server can announce itself here, so a game stays with the one its build names.
  if (context_.operatorKey.empty())
    throw HttpError(501,
                    "the room directory is off (no --operator-key-file): use the game's "
                    "own room server");
  const std::string playerId = Auth::Check(session, request, SecretKind::kSession).id;
  if (context_.ticketKey.empty())
    throw HttpError(503, "room tickets are off: start the services with --ticket-key-file");
  return playerId;
}

nlohmann::json RoomDirectory::Placement(const Row& row, const std::string& playerId) const {
  const long long expiresAt = Auth::Now() + context_.options.roomTicketSeconds;
  return {
      {api::kServerId, row[0]},
      {api::kHost, row[1]},
      {api::kPort, std::stoi(row[2])},
      {api::kTicket, protocol::SignConnectTicket(context_.ticketKey, playerId, expiresAt, row[0])},
      {api::kExpiresAt, expiresAt}};
}

Response RoomDirectory::Random(Request& request) {
  nlohmann::json answer;
  context_.store.Transact([&](StoreSession& s) {
    const std::string playerId = Caller(s, request);
    const long long now = Auth::Now();
    s.Exec(Stmt::kTakeMatchmakingTurn, {});
    s.Exec(Stmt::kPurgeRandomWaits, {std::to_string(now - kRandomWaitSeconds)});
    Rows waiting = s.Exec(Stmt::kFindRandomWait,
                          {std::to_string(now - kRandomWaitSeconds), std::to_string(now)});
    if (!waiting.empty()) {
      s.Exec(Stmt::kTakeRandomWait, {waiting[0][0]});
      answer = Placement({waiting[0][1], waiting[0][2], waiting[0][3]}, playerId);
      answer[api::kWaiting] = true;
      return;
    }
    Rows current = s.Exec(Stmt::kRandomServer, {std::to_string(now)});
    const Row server = current.empty() ? LeastLoaded(s, now) : current.front();
    if (current.empty())
      s.Exec(Stmt::kSetRandomServer, {server[0], std::to_string(now + kRandomServerSeconds)});
    s.Exec(Stmt::kInsertRandomWait, {server[0], std::to_string(now)});
    s.Exec(Stmt::kCountPlacement, {server[0]});
    answer = Placement(server, playerId);
    answer[api::kWaiting] = false;
  });
  return Wire::Json(answer);
}

Response RoomDirectory::Private(Request& request) {
  nlohmann::json answer;
  context_.store.Transact([&](StoreSession& s) {
    const std::string playerId = Caller(s, request);
    const long long now = Auth::Now();
    s.Exec(Stmt::kPurgePrivateRooms, {std::to_string(now)});
    const Row server = LeastLoaded(s, now);
    for (int draw = 0; draw < kCodeDraws && answer.is_null(); ++draw) {
      const std::string code = DrawCode();
      if (s.Exec(Stmt::kReservePrivateRoom,
                 {code, server[0], std::to_string(now + kPrivateCodeSeconds)})
              .empty())
        continue;  // taken on some server: draw again
      s.Exec(Stmt::kCountPlacement, {server[0]});
      answer = Placement(server, playerId);
      answer[api::kCode] = code;
    }
    if (answer.is_null()) throw HttpError(503, "no free room code was found; try again", 1);
  });
  return Wire::Json(answer);
}

Response RoomDirectory::Join(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string code = Wire::Text(body, api::kCode, 16);
  nlohmann::json answer;
  context_.store.Read([&](StoreSession& s) {
    const std::string playerId = Caller(s, request);
    const std::array<std::string, 2> counted = {"wrong-code-address:" + request.address,
                                                "wrong-code-player:" + playerId};
    TakeWrongCodeTurn(counted);
    Rows rows = s.Exec(Stmt::kFindPrivateRoom, {code, std::to_string(Auth::Now())});
    if (rows.empty()) throw HttpError(404, "no room has the code " + code);
    for (const std::string& key : counted) context_.limits.Refund(key);
    answer = Placement(rows[0], playerId);
  });
  return Wire::Json(answer);
}

void RoomDirectory::TakeWrongCodeTurn(const std::array<std::string, 2>& counted) const {
  const auto window = std::chrono::seconds(context_.options.wrongCodeSeconds);
  int retry = 0;
  if (!context_.limits.Allow(counted[0], protocol::kWrongCodesPerAddress, window, retry))
    throw HttpError(429, protocol::TooManyWrongCodes(retry), retry);
  if (!context_.limits.Allow(counted[1], protocol::kWrongCodesPerPlayer, window, retry)) {
    context_.limits.Refund(counted[0]);
    throw HttpError(429, protocol::TooManyWrongCodes(retry), retry);
  }
}

Response RoomDirectory::Lobby(Request& request) {
  nlohmann::json answer;
  context_.store.Read([&](StoreSession& s) {
    const std::string playerId = Caller(s, request);
    answer = Placement(LeastLoaded(s, Auth::Now()), playerId);
  });
  return Wire::Json(answer);
}

}  // namespace ra::services
