/*
 * Turns each backend operation into one HTTP exchange and its reply into a result the game can
 * await. A login stores a player id and a ticket in the shared Session; later calls copy that
 * ticket at the moment they are made, so a request keeps the ticket it began with even if the
 * session changes meanwhile. Operations with data to read back pass ServiceHttp::Run a lambda that
 * does the exchange and unpacks the JSON, while the others use ServiceHttp::Call and hand on the
 * plain reply. ForgetSession empties the session again.
 */
#include "platform/services/BackendClient.h"

#include <mutex>

#include "platform/services/ServicesSystem.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// This engine's session: written by the login's worker, read on the main thread.
struct Session {
  // Guards both strings below; hold it for every read or write of them.
  std::mutex mutex;
  std::string playerId, ticket;
};

// Callers hold a shared pointer, so the Session outlives a login still running on its worker.
std::shared_ptr<Session> session() { return ServicesSystem::Current().Part<Session>(); }

// Returns a copy made under the lock, so no caller holds the mutex during a network exchange.
std::string Ticket() {
  const auto s = session();
  std::lock_guard lock(s->mutex);
  return s->ticket;
}

}  // namespace

// Tells only whether a ticket is held here; the backend is not asked whether it still accepts it.
bool BackendClient::IsSignedIn() { return !Ticket().empty(); }

std::string BackendClient::PlayerId() {
  const auto s = session();
  std::lock_guard lock(s->mutex);
  return s->playerId;
}

std::shared_ptr<Async<BackendClient::LoginResult>> BackendClient::LoginWithSocialToken(
    const std::string& accessToken, bool createAccount) {
  // The captures are evaluated on the calling thread, before the lambda is handed over. The
  // session is captured as a pointer, not a copy, because the lambda writes the new ticket into
  // it.
  return ServiceHttp::Run<LoginResult>(
      [endpoint = ServiceHttp::Configured(), s = session(), accessToken, createAccount] {
        // The ticket argument is empty because a login is what obtains one.
        const ServiceReply r = ServiceHttp::Exchange(
            endpoint, "POST", std::string(api::kLoginPath), "",
            {{api::kAccessToken, accessToken}, {api::kCreateAccount, createAccount}});
        // Returns before the session is touched, so a failed login leaves an earlier session in
        // place.
        if (!r.ok()) return LoginResult{r.error, "", false};
        LoginResult result{"", ServiceHttp::Text(r.json, api::kPlayerId),
                           ServiceHttp::Flag(r.json, api::kNewlyCreated)};
        // Read before the session is kept: a garbled answer leaves the game signed out.
        std::string ticket = ServiceHttp::Text(r.json, api::kSessionTicket);
        // Id and ticket change under one lock, so ForgetSession clears either the old pair or the
        // new one, never a mix.
        std::lock_guard lock(s->mutex);
        s->playerId = result.playerId;
        s->ticket = std::move(ticket);
        return result;
      });
}

std::shared_ptr<Async<ServiceReply>> BackendClient::UpdatePlayerStatistics(
    const std::vector<Statistic>& statistics) {
  // Starts as an explicit array so that an empty vector is sent as an empty list rather than null.
  // Each statistic becomes one object, in the vector's order.
  nlohmann::json list = nlohmann::json::array();
  for (const Statistic& s : statistics)
    list.push_back({{api::kName, s.name}, {api::kValue, s.value}});
  return ServiceHttp::Call("POST", std::string(api::kStatisticsPath), Ticket(),
                           {{api::kStatistics, list}});
}

std::shared_ptr<Async<BackendClient::StatisticsResult>> BackendClient::GetPlayerStatistics() {
  return ServiceHttp::Run<StatisticsResult>([endpoint = ServiceHttp::Configured(), t = Ticket()] {
    const ServiceReply r =
        ServiceHttp::Exchange(endpoint, "GET", std::string(api::kStatisticsPath), t);
    // The error is copied first and the list filled only on success. An empty list therefore means
    // "no statistics" only when the error is empty too.
    StatisticsResult result{r.error, {}};
    if (r.ok())
      for (const auto& s : ServiceHttp::List(r.json, api::kStatistics))
        result.statistics.push_back(
            {ServiceHttp::Text(s, api::kName), ServiceHttp::Integer<int>(s, api::kValue)});
    return result;
  });
}

std::shared_ptr<Async<ServiceReply>> BackendClient::UpdateUserTitleDisplayName(
    const std::string& name) {
  return ServiceHttp::Call("POST", std::string(api::kDisplayNamePath), Ticket(),
                           {{api::kDisplayName, name}});
}

std::shared_ptr<Async<BackendClient::FriendsResult>> BackendClient::GetFriendsList() {
  return ServiceHttp::Run<FriendsResult>([endpoint = ServiceHttp::Configured(), t = Ticket()] {
    const ServiceReply r =
        ServiceHttp::Exchange(endpoint, "GET", std::string(api::kFriendsPath), t);
    // As with statistics, check the error before taking an empty list to mean no friends.
    FriendsResult result{r.error, {}};
    if (r.ok())
      for (const auto& f : ServiceHttp::List(r.json, api::kFriends))
        result.friends.push_back({ServiceHttp::Text(f, api::kPlayerId),
                                  ServiceHttp::Text(f, api::kSocialName),
                                  ServiceHttp::Text(f, api::kSocialUserId)});
    return result;
  });
}

std::shared_ptr<Async<ServiceReply>> BackendClient::AddFriend(const std::string& friendPlayerId) {
  return ServiceHttp::Call("POST", std::string(api::kAddFriendPath), Ticket(),
                           {{api::kFriendPlayerId, friendPlayerId}});
}

std::shared_ptr<Async<ServiceReply>> BackendClient::RemoveFriend(
    const std::string& friendPlayerId) {
  return ServiceHttp::Call("POST", std::string(api::kRemoveFriendPath), Ticket(),
                           {{api::kFriendPlayerId, friendPlayerId}});
}

std::shared_ptr<Async<BackendClient::ProfileResult>> BackendClient::GetPlayerProfile(
    const std::string& playerId) {
  return ServiceHttp::Run<ProfileResult>([endpoint = ServiceHttp::Configured(), t = Ticket(),
                                          playerId] {
    // The id goes into the query string, so it is escaped: a raw "&" or "=" in it would change the
    // request's parameters.
    const ServiceReply r =
        ServiceHttp::Exchange(endpoint, "GET",
                              std::string(api::kProfilePath) + "?" + std::string(api::kPlayerId) +
                                  "=" + ServiceHttp::Escape(playerId),
                              t);
    if (!r.ok()) return ProfileResult{r.error, "", "", {}};
    ProfileResult result{"",
                         ServiceHttp::Text(r.json, api::kPlayerId),
                         ServiceHttp::Text(r.json, api::kDisplayName),
                         {}};
    for (const auto& a : ServiceHttp::List(r.json, api::kLinkedAccounts))
      result.linkedAccounts.push_back(
          {ServiceHttp::Text(a, api::kPlatform), ServiceHttp::Text(a, api::kPlatformUserId)});
    return result;
  });
}

std::shared_ptr<Async<ServiceReply>> BackendClient::RegisterForPush(const std::string& deviceToken,
                                                                    bool sendConfirmation,
                                                                    const std::string& message) {
  return ServiceHttp::Call("POST", std::string(api::kPushRegisterPath), Ticket(),
                           {{api::kDeviceToken, deviceToken},
                            {api::kSendConfirmation, sendConfirmation},
                            {api::kConfirmationMessage, message}});
}

std::shared_ptr<Async<BackendClient::FunctionResult>> BackendClient::ExecuteFunction(
    const std::string& functionName, const std::map<std::string, std::string>& parameters) {
  return ServiceHttp::Run<FunctionResult>([endpoint = ServiceHttp::Configured(), t = Ticket(),
                                           functionName, parameters] {
    // The map turns into a JSON object whose values are all strings, so a parameter of 5 travels
    // as "5".
    const ServiceReply r =
        ServiceHttp::Exchange(endpoint, "POST", std::string(api::kCloudFunctionPath), t,
                              {{api::kFunctionName, functionName}, {api::kParameters, parameters}});
    // Status and body are passed on even after a failure, so the caller can log what came back;
    // the text result is read only from a successful reply.
    return FunctionResult{r.error, r.status, functionName,
                          r.ok() ? ServiceHttp::Text(r.json, api::kResult) : "", r.body};
  });
}

std::shared_ptr<Async<BackendClient::TicketResult>> BackendClient::GetRoomTicket() {
  return ServiceHttp::Run<TicketResult>([endpoint = ServiceHttp::Configured(), t = Ticket()] {
    // The request has no fields of its own, so its body is an empty object; the ticket alone says
    // who is asking.
    const ServiceReply r = ServiceHttp::Exchange(
        endpoint, "POST", std::string(api::kRoomTicketPath), t, nlohmann::json::object());
    if (!r.ok()) return TicketResult{r.error, "", 0};
    return TicketResult{"", ServiceHttp::Text(r.json, api::kTicket),
                        ServiceHttp::Integer<long long>(r.json, api::kExpiresAt)};
  });
}

std::shared_ptr<Async<BackendClient::RoomPlacement>> BackendClient::PlaceInRoom(
    RoomRequest request, const std::string& code) {
  // The lobby path is the fallback of this chain, so a new RoomRequest value needs its own branch
  // here or it will ask for a lobby.
  const std::string_view path = request == RoomRequest::Random    ? api::kRoomRandomPath
                                : request == RoomRequest::Private ? api::kRoomPrivatePath
                                : request == RoomRequest::Join    ? api::kRoomJoinPath
                                                                  : api::kRoomLobbyPath;
  nlohmann::json body = nlohmann::json::object();
  // The code is sent for a Join only; with any other request the argument is ignored and the body
  // stays an empty object.
  if (request == RoomRequest::Join) body[api::kCode] = code;
  return ServiceHttp::Run<RoomPlacement>([endpoint = ServiceHttp::Configured(), t = Ticket(),
                                          path = std::string(path), body, request] {
    const ServiceReply r = ServiceHttp::Exchange(endpoint, "POST", path, t, body);
    RoomPlacement placed;
    // Filled in before the success check, so that a refusal still reaches the caller with its
    // status and reason.
    placed.status = r.status;
    placed.error = r.error;
    // 501 is HTTP's "Not Implemented", which marks services without a directory as opposed to one
    // that refused this request.
    placed.directoryOff = r.status == 501;
    placed.reason = r.reason;
    if (!r.ok()) return placed;
    placed.serverId = ServiceHttp::Text(r.json, api::kServerId);
    placed.host = ServiceHttp::Text(r.json, api::kHost);
    placed.port = ServiceHttp::Integer<int>(r.json, api::kPort);
    placed.ticket = ServiceHttp::Text(r.json, api::kTicket);
    placed.code = ServiceHttp::Text(r.json, api::kCode);
    placed.waiting = ServiceHttp::Flag(r.json, api::kWaiting);
    // A successful reply can still be unusable. Port 0 or 70000, an empty host or an empty ticket
    // gives nowhere to connect, and a private room without a code could not be shared. The status
    // and the fields read so far stay as they are, so callers must judge by the error, not by the
    // status.
    if (placed.host.empty() || placed.port < 1 || placed.port > 65535 || placed.ticket.empty() ||
        (request == RoomRequest::Private && placed.code.empty()))
      placed.error = "POST " + path + ": the room directory's answer names no room server to go to";
    return placed;
  });
}

void BackendClient::ForgetSession() {
  // The ticket is moved out and the session cleared under the lock, and the logout is sent after
  // the block has released it. The game is signed out at once, whatever the backend answers. A
  // second call finds an empty ticket and sends nothing.
  std::string ticket;
  {
    const auto s = session();
    std::lock_guard lock(s->mutex);
    ticket = std::exchange(s->ticket, "");
    s->playerId.clear();
  }
  if (!ticket.empty()) ServiceHttp::Call("POST", std::string(api::kLogoutPath), ticket);
}

}  // namespace ra
