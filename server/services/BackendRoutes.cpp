/*
 * Serves the game client's account calls, from login to room tickets. Register binds paths to
 * handlers; a handler checks the shape of its input first, then opens a store session and resolves
 * the caller there, so the check and the work that depends on it share one session. Login starts
 * from a social token in the body and issues the session ticket that the other handlers expect in
 * the request's authorization. Handlers that just look things up use Read and those that change
 * rows use Transact, while refusals leave as HttpError with the status to answer.
 */
#include "BackendRoutes.h"

#include <limits>

#include "Auth.h"
#include "Friendship.h"
#include "Router.h"
#include "Secrets.h"
#include "Wire.h"
#include "platform/network/protocol/ConnectTicket.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr std::size_t kMaxDisplayNameBytes = 25;
// The error text in WriteStatistics spells out this number, so change both together.
constexpr std::size_t kMaxStatisticsPerWrite = 50;
constexpr std::size_t kIdBytes = 64;

// The cast to unsigned char matters: std::isalnum is undefined for a negative char, which a byte
// above 127 can be.
bool IsStatisticName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

// The router is handed this object's address, so the object must outlive the serving of requests.
// Statistics share one path for reading and writing, told apart by the method.
void BackendRoutes::Register(Router& router) {
  router.Add("POST", api::kLoginPath, this, &BackendRoutes::Login);
  router.Add("POST", api::kLogoutPath, this, &BackendRoutes::Logout);
  router.Add("POST", api::kDisplayNamePath, this, &BackendRoutes::SetDisplayName);
  router.Add("GET", api::kStatisticsPath, this, &BackendRoutes::ReadStatistics);
  router.Add("POST", api::kStatisticsPath, this, &BackendRoutes::WriteStatistics);
  router.Add("GET", api::kFriendsPath, this, &BackendRoutes::ListFriends);
  router.Add("POST", api::kAddFriendPath, this, &BackendRoutes::AddFriend);
  router.Add("POST", api::kRemoveFriendPath, this, &BackendRoutes::RemoveFriend);
  router.Add("GET", api::kProfilePath, this, &BackendRoutes::Profile);
  router.Add("POST", api::kPushRegisterPath, this, &BackendRoutes::RegisterPush);
  router.Add("POST", api::kRoomTicketPath, this, &BackendRoutes::RoomTicket);
}

// Trades a social access token for a session ticket, finding the player linked to the social
// account or, when the body asks for it, creating one. Without that flag a first login ends in
// 404, so a client can ask before it makes an account.
Response BackendRoutes::Login(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  // A missing or malformed token is the same refusal as an unknown one: 401.
  const std::string accessToken = Wire::Secret(body, api::kAccessToken);
  const bool create = Wire::Flag(body, api::kCreateAccount, false);
  // This limit comes before the token is looked up, so tries with unknown tokens count against the
  // address too. The limit per account has to wait until the check has named the account.
  context_.Limit("login-address:" + request.address, context_.options.signInsPerAddress,
                 std::chrono::minutes(10), "logins from this address");
  nlohmann::json answer;
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller social = Auth::Check(s, accessToken, SecretKind::kSocial);
    // The token may be genuine and still belong to another application; its owner must not be
    // signed in here on the strength of it.
    if (social.appId != context_.options.appId)
      throw HttpError(401, "the access token was issued for another application");
    context_.Limit("login-account:" + social.id, context_.options.signInsPerAccount,
                   std::chrono::minutes(10), "logins of this account");
    std::string playerId;
    bool created = false;
    if (Rows rows = s.Exec(Stmt::kFindPlayerBySocial, {social.id}); !rows.empty()) {
      playerId = rows[0][0];
    } else if (create) {
      // The insert returns a row when it made the player and nothing when the social account
      // already had one, as when two first logins overlap. In that case the new id is dropped and
      // created stays false.
      created =
          !s.Exec(Stmt::kInsertPlayer, {Secrets::NewId(), social.id, std::to_string(Auth::Now())})
               .empty();
      // Read the id back instead of trusting the one just generated: after an insert that did
      // nothing, the linked player has a different id.
      playerId = s.Exec(Stmt::kFindPlayerBySocial, {social.id}).at(0)[0];
    } else {
      throw HttpError(404,
                      "no account is linked to this social account; log in with createAccount");
    }
    // The application is left empty because it belongs to social tokens; a session ticket is tied
    // to a player.
    const Auth::Issued ticket =
        Auth::Issue(s, SecretKind::kSession, playerId, "", context_.options.sessionSeconds);
    answer = {{api::kPlayerId, playerId},
              {api::kSessionTicket, ticket.secret},
              {api::kExpiresAt, ticket.expiresAt},
              {api::kNewlyCreated, created}};
  });
  return Wire::Json(answer);
}

// The check runs first because signing out the devices needs the owner's id, which can no longer
// be had from the ticket once it is revoked.
Response BackendRoutes::Logout(Request& request) {
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    Auth::Revoke(s, request.authorization, SecretKind::kSession);
    s.Exec(Stmt::kSignOutDevices, {caller.id});
  });
  return Wire::Json(nlohmann::json::object());
}

Response BackendRoutes::SetDisplayName(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string name = Wire::Text(body, api::kDisplayName, kMaxDisplayNameBytes);
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    s.Exec(Stmt::kSetDisplayName, {caller.id, name});
  });
  return Wire::Json({{api::kDisplayName, name}});
}

Response BackendRoutes::ReadStatistics(Request& request) {
  nlohmann::json list = nlohmann::json::array();
  context_.store.Read([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    // Values come back as text and are turned into numbers, so the client receives JSON integers
    // as WriteStatistics took them.
    for (const Row& row : s.Exec(Stmt::kReadStatistics, {caller.id}))
      list.push_back({{api::kName, row[0]}, {api::kValue, std::stoll(row[1])}});
  });
  return Wire::Json({{api::kStatistics, list}});
}

// The whole list is validated before the store is opened, so one bad entry, even the last, means
// that none is written. A name given twice is written twice, in list order.
Response BackendRoutes::WriteStatistics(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const auto it = body.find(api::kStatistics);
  if (it == body.end() || !it->is_array() || it->empty() || it->size() > kMaxStatisticsPerWrite)
    throw HttpError(400, "\"statistics\" must be a list of 1 to 50 {name, value}");
  std::vector<std::pair<std::string, long long>> writes;
  for (const auto& entry : *it) {
    if (!entry.is_object()) throw HttpError(400, "each statistic must be {name, value}");
    const std::string name = Wire::Text(entry, api::kName, 64);
    if (!IsStatisticName(name))
      throw HttpError(400, "statistic names are 1 to 64 letters, digits or _");
    // Values are carried as long long but must fit an int: with a 32-bit int, 2147483647 is the
    // largest allowed.
    writes.emplace_back(name, Wire::Integer(entry, api::kValue, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()));
  }
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    for (const auto& [name, value] : writes)
      s.Exec(Stmt::kWriteStatistic, {caller.id, name, std::to_string(value)});
  });
  return Wire::Json(nlohmann::json::object());
}

Response BackendRoutes::ListFriends(Request& request) {
  nlohmann::json list = nlohmann::json::array();
  context_.store.Read([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    for (const Row& row : s.Exec(Stmt::kListFriends, {caller.id}))
      list.push_back(
          {{api::kPlayerId, row[0]}, {api::kSocialName, row[1]}, {api::kSocialUserId, row[2]}});
  });
  return Wire::Json({{api::kFriends, list}});
}

// Puts the other player on the caller's list; the friendship is mutual once the other player has
// done the same.
Response BackendRoutes::AddFriend(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string other = Wire::Text(body, api::kFriendPlayerId, kIdBytes);
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    // Counted before the other player is looked up, so requests for unknown players and existing
    // friends use up the day's allowance as well.
    context_.Limit("friend:" + caller.id, context_.options.friendRequestsPerDay,
                   std::chrono::hours(24), "friend requests today");
    Friendship::RequireOtherPlayer(s, caller.id, other);
    if (s.Exec(Stmt::kAddFriend, {caller.id, other, std::to_string(Auth::NowMicros())}).empty())
      throw HttpError(409, "player " + other + " is already your friend");
  });
  return Wire::Json(nlohmann::json::object());
}

Response BackendRoutes::RemoveFriend(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string other = Wire::Text(body, api::kFriendPlayerId, kIdBytes);
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    // The statement returns a row for what it removed, so a repeated removal ends in 404.
    if (s.Exec(Stmt::kRemoveFriend, {caller.id, other}).empty())
      throw HttpError(404, "player " + other + " is not your friend");
  });
  return Wire::Json(nlohmann::json::object());
}

Response BackendRoutes::Profile(Request& request) {
  const std::string playerId = Wire::Query(request, api::kPlayerId, kIdBytes);
  nlohmann::json answer;
  context_.store.Read([&](StoreSession& s) {
    // Called for its refusal alone: any signed-in player may read any profile, so the caller's id
    // is not needed.
    Auth::Check(s, request, SecretKind::kSession);
    const Rows rows = s.Exec(Stmt::kFindPlayer, {playerId});
    if (rows.empty()) throw HttpError(404, "no player has the id " + playerId);
    answer = {{api::kPlayerId, rows[0][0]},
              {api::kDisplayName, rows[0][1]},
              {api::kLinkedAccounts,
               {{{api::kPlatform, api::kSocialPlatform}, {api::kPlatformUserId, rows[0][2]}}}}};
  });
  return Wire::Json(answer);
}

// Binds a device to the caller, optionally queueing a confirmation push. The device is looked up
// by the hash of its token, and the raw token is not passed to the store.
Response BackendRoutes::RegisterPush(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string token = Wire::Text(body, api::kDeviceToken, 64);
  if (!Wire::IsHex(token, 32)) throw HttpError(400, "\"deviceToken\" must be 64 hex digits");
  const bool confirm = Wire::Flag(body, api::kSendConfirmation, false);
  // The message is demanded just when a confirmation is wanted; otherwise a missing one is no
  // error.
  const std::string message = confirm ? Wire::Text(body, api::kConfirmationMessage, 200) : "";
  const std::string hash = Secrets::Sha256Hex(token);
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSession);
    const long long now = Auth::Now();
    // One cutoff serves both the lookup and the bind, so they judge the device against the same
    // moment. With 2 days to keep, it would be now - 172800.
    const std::string cutoff = std::to_string(now - api::kPushKeepDays * 24LL * 3600);
    const Rows device = s.Exec(Stmt::kFindPushDevice, {hash, cutoff});
    if (device.empty()) throw HttpError(404, "unknown device token: ask the push service for one");
    // Another player on this device: what waited for the one before is not theirs to see.
    if (!device[0][0].empty() && device[0][0] != caller.id) s.Exec(Stmt::kDropDevicePushes, {hash});
    // The order counts: waiting pushes are dropped before the new owner is bound, and the
    // confirmation is queued last so that the drop cannot take it along.
    s.Exec(Stmt::kBindPushDevice, {hash, caller.id, std::to_string(now), cutoff});
    if (confirm) context_.push.QueueToDevice(s, hash, message, "", nlohmann::json::object());
  });
  // What a sign-out held goes out now.
  context_.push.Wake({hash});
  return Wire::Json(nlohmann::json::object());
}

}  // namespace ra::services

namespace ra::services {

// Signs a ticket that carries the player id and expiry for the room server. The session is checked
// before the key, so a caller without a valid session gets 401 even when room tickets are off.
Response BackendRoutes::RoomTicket(Request& request) {
  std::string playerId;
  context_.store.Transact(
      [&](StoreSession& s) { playerId = Auth::Check(s, request, SecretKind::kSession).id; });
  if (context_.ticketKey.empty())
    throw HttpError(503, "room tickets are off: start the services with --ticket-key-file");
  const long long expiresAt = Auth::Now() + context_.options.roomTicketSeconds;
  return Wire::Json(
      {{api::kTicket, protocol::SignConnectTicket(context_.ticketKey, playerId, expiresAt)},
       {api::kExpiresAt, expiresAt}});
}

}  // namespace ra::services
