/*
 * Runs small named functions for a signed-in player behind a single path, mostly dealings between
 * two friends. Run validates the parameters, takes the caller's id from the session ticket and
 * picks the function by name inside one store session. Functions that notify another player queue
 * a push and fill the wake list, which Run hands to the push service after the store work has
 * succeeded. ReadsOnly decides both the router lane and the kind of store access, so the two
 * agree.
 */
#include "CloudFunctions.h"

#include "Auth.h"
#include "Friendship.h"
#include "Router.h"
#include "Wire.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr std::size_t kMaxParameterBytes = 64;

}  // namespace

void CloudFunctions::Register(Router& router) {
  router.Add("POST", api::kCloudFunctionPath, this, &CloudFunctions::Run);
  router.SetLane("POST", api::kCloudFunctionPath,
                 [](const Request& r) { return ReadsOnly(r) ? Lane::kRead : Lane::kWrite; });
}

// The lane is chosen from the raw request, so this must cope with any body: parsing does not
// throw, and malformed JSON or a missing name counts as a write, leaving the refusal to Run. A
// function named here runs under Read and must not change the store.
bool CloudFunctions::ReadsOnly(const Request& request) {
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  const auto name = body.is_object() ? body.find(api::kFunctionName) : body.end();
  return name != body.end() && *name == api::kCheckOnlineStatus;
}

// An empty value counts as missing: "" for a required parameter is a 400, and for an optional one
// the result is "" either way.
std::string CloudFunctions::Call::Param(std::string_view key, bool required) const {
  const auto it = parameters.find(key);
  if (it == parameters.end() || it->second.empty()) {
    if (required)
      throw HttpError(400, "the function needs the parameter \"" + std::string(key) + "\"");
    return "";
  }
  return it->second;
}

Response CloudFunctions::Run(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string name = Wire::Text(body, api::kFunctionName, 64);
  Call call;
  if (auto it = body.find(api::kParameters); it != body.end()) {
    if (!it->is_object()) throw HttpError(400, "\"parameters\" must be an object of texts");
    for (const auto& [key, value] : it->items()) {
      // A room id or player id travels on to another player (a push, a label): plain text only.
      if (!value.is_string() || value.get<std::string>().size() > kMaxParameterBytes ||
          !Wire::IsPlainText(value.get<std::string>()))
        throw HttpError(400, "parameter \"" + key +
                                 "\" must be text of at most 64 bytes without control, direction "
                                 "or invisible characters");
      call.parameters[key] = value.get<std::string>();
    }
  }
  std::string result;
  std::vector<std::string> wake;
  // The same steps serve Read and Transact. The caller is filled in here because checking the
  // ticket needs the store session.
  auto run = [&](StoreSession& s) {
    call.caller = Auth::Check(s, request, SecretKind::kSession).id;
    // The caller's id comes from the ticket; an "MPID" naming someone else is a forgery.
    if (const std::string mpid = call.Param(api::kMPID, false);
        !mpid.empty() && mpid != call.caller)
      throw HttpError(403, "\"MPID\" must be your own player id");
    if (name == api::kSendFriendRequest)
      result = SendFriendRequest(s, call, wake);
    else if (name == api::kAcceptFriendRequest)
      result = AcceptFriendRequest(s, call, wake);
    else if (name == api::kInviteToParty)
      result = InviteToParty(s, call, wake);
    else if (name == api::kCheckOnlineStatus)
      result = CheckOnlineStatus(s, call);
    else if (name == api::kSetPlayerOffline)
      result = SetPlayerOffline(s, call);
    else if (name == api::kRemoveFriend)
      result = RemoveFriend(s, call);
    else
      throw HttpError(404, "no cloud function is called \"" + name + "\"");
  };
  // The status check, which friends poll every 15 seconds, only reads: it runs beside the
  // writer instead of waiting for it.
  if (ReadsOnly(request))
    context_.store.Read(run);
  else
    context_.store.Transact(run);
  // Reached when the store call did not throw, so a refused function wakes nobody. For functions
  // that send nothing the list is empty.
  context_.push.Wake(wake);
  return Wire::Json({{api::kFunctionName, name}, {api::kResult, result}});
}

// Notifies the other player without changing either friend list. The id turns round on the way:
// when A calls with B as OPID, the push to B carries A as OPID, which B can pass on to accept.
std::string CloudFunctions::SendFriendRequest(StoreSession& s, const Call& call,
                                              std::vector<std::string>& wake) {
  const std::string other = call.Param(api::kOPID, true);
  Friendship::RequireOtherPlayer(s, call.caller, other);
  // The sender's own add-friend races this call, so only a friendship both sides hold counts.
  if (Friendship::Has(s, call.caller, other) && Friendship::Has(s, other, call.caller))
    throw HttpError(409, "player " + other + " is already your friend");
  // Placed after the checks, so a refused request costs nothing. The key differs from the one in
  // BackendRoutes::AddFriend, so the two are counted apart although they share one setting.
  context_.Limit("friend-request:" + call.caller, context_.options.friendRequestsPerDay,
                 std::chrono::hours(24), "friend requests today");
  const std::string body = Friendship::ShownName(s, call.caller) + " sent you a friend request";
  wake = context_.push.Queue(s, other, api::kNewFriendRequestTitle, body,
                             {{api::kOPID, call.caller}, {api::kBody, body}});
  return "";
}

// Tells the requester that the caller accepted; the caller's own list is not written here, as that
// is done by BackendRoutes::AddFriend.
std::string CloudFunctions::AcceptFriendRequest(StoreSession& s, const Call& call,
                                                std::vector<std::string>& wake) {
  const std::string other = call.Param(api::kOPID, true);
  Friendship::RequireOtherPlayer(s, call.caller, other);
  // The requester put the caller on their list when sending; without that there is nothing
  // to accept.
  if (!Friendship::Has(s, other, call.caller))
    throw HttpError(409, "player " + other + " has sent you no friend request");
  const std::string body = Friendship::ShownName(s, call.caller) + " accepted your friend request";
  wake = context_.push.Queue(s, other, api::kFriendRequestAcceptedTitle, body,
                             {{api::kOPID, call.caller}, {api::kBody, body}});
  return "";
}

std::string CloudFunctions::InviteToParty(StoreSession& s, const Call& call,
                                          std::vector<std::string>& wake) {
  const std::string other = call.Param(api::kOPID, true);
  const std::string room = call.Param(api::kROOMID, true);
  // Friendship is required before the limit is touched, so invitations to strangers do not use up
  // the hour's allowance.
  Friendship::RequireFriends(s, call.caller, other);
  context_.Limit("invite:" + call.caller, context_.options.invitesPerHour, std::chrono::hours(1),
                 "invitations this hour");
  const std::string body = Friendship::ShownName(s, call.caller) + " challenges you to a fight";
  wake =
      context_.push.Queue(s, other, api::kNewChallengeTitle, body,
                          {{api::kRoomIdKey, room}, {api::kOPID, call.caller}, {api::kBody, body}});
  return "";
}

// Answers two of the friend's statistics as "status/time", with "0" for one never written: status
// 1 without a time gives "1/0", and neither gives "0/0".
std::string CloudFunctions::CheckOnlineStatus(StoreSession& s, const Call& call) {
  const std::string other = call.Param(api::kOPID, true);
  Friendship::RequireFriends(s, call.caller, other);
  const Rows status = s.Exec(Stmt::kReadStatistic, {other, std::string(api::kOnlineStatus)});
  const Rows time = s.Exec(Stmt::kReadStatistic, {other, std::string(api::kUpdateTime)});
  return (status.empty() ? "0" : status[0][0]) + "/" + (time.empty() ? "0" : time[0][0]);
}

// Clears the online status of the friend named by OPID, not of the caller. The update time stays
// as it was, so CheckOnlineStatus still reports when the friend was last heard of.
std::string CloudFunctions::SetPlayerOffline(StoreSession& s, const Call& call) {
  const std::string other = call.Param(api::kOPID, true);
  Friendship::RequireFriends(s, call.caller, other);
  s.Exec(Stmt::kWriteStatistic, {other, std::string(api::kOnlineStatus), "0"});
  return "";
}

std::string CloudFunctions::RemoveFriend(StoreSession& s, const Call& call) {
  const std::string other = call.Param(api::kOPID, true);
  // An empty result means that nothing was removed, so a second call for the same friend is a 404,
  // as in BackendRoutes::RemoveFriend.
  if (s.Exec(Stmt::kRemoveFriend, {call.caller, other}).empty())
    throw HttpError(404, "player " + other + " is not your friend");
  return "";
}

}  // namespace ra::services
