#include "game/social/FireBasePushNotif.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "game/seams/KeptCopy.h"
#include "game/seams/OnlineServices.h"
#include "game/seams/RoomSeam.h"
#include "game/social/AlertPopup.h"
#include "game/social/FriendListScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "game/social/ProfilePicture.h"
#include "game/social/RoomName.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/services/Config.h"
#include "platform/services/SocialClient.h"
#include "platform/services/api/ServicesApi.h"
#include "platform/ui/Text.h"

namespace ra::game {

namespace {
// A missing key reads as an empty string, so a push without a body blanks the alert's message
// instead of leaving the previous one.
std::string Value(const std::map<std::string, std::string>& data, const std::string& key) {
  const auto it = data.find(key);
  return it == data.end() ? std::string() : it->second;
}
}  // namespace

// --- lifetime ------------------------------------------------------------------------------

void FireBasePushNotif::Awake() {
  // Only the kept copy publishes the seam, so a duplicate from a reloaded scene does not take its
  // place; OnDestroy withdraws it under the matching condition.
  if (KeepFirstCopy(instance, *this)) SocialSeam::Publish(*this, *this);
}

void FireBasePushNotif::OnDestroy() {
  if (ReleaseKeptCopy(instance, *this)) SocialSeam::Withdraw(*this);
}

void FireBasePushNotif::OnEnable() {
  // A duplicate must not listen too, or one login would set off a second registration.
  if (IsKeptCopy(instance, *this))
    PlayFabFacebookAuth::onLoginToPlayFab.Add(this, &FireBasePushNotif::OnLoginToPlayFab);
}

void FireBasePushNotif::OnDisable() {
  PlayFabFacebookAuth::onLoginToPlayFab.Remove(this, &FireBasePushNotif::OnLoginToPlayFab);
}

void FireBasePushNotif::Start() {
  if (!IsKeptCopy(instance, *this) || !OnlineServices::Active()) return;
  // The file comes first: a new token is requested only when no kept one can be used, since pushes
  // already waiting belong to the old token.
  if (!UseKeptToken()) StartCoroutine(RequestToken());
}

void FireBasePushNotif::Update() {
  if (!IsKeptCopy(instance, *this)) return;
  if (PushClient::refused()) DropRefusedToken();
  // The stream is the one connection to the services that stays open, so its drops are the
  // ones the player hears of; the client reconnects on its own.
  if (const bool connected = PushClient::connected(); connected != servicesConnected_) {
    if (servicesConnected_)
      RoomSeam::Feedback("Lost the connection to the game services; reconnecting...");
    else if (servicesLost_)
      RoomSeam::Feedback("Connected to the game services again");
    servicesLost_ = servicesLost_ || servicesConnected_;
    servicesConnected_ = connected;
  }
  bool handled = false;
  for (const PushClient::Message& message : PushClient::TakeMessages()) {
    OnMessageReceived(message);
    if (message.id.empty()) continue;
    lastPushId_ = message.id;
    handled = true;
  }
  // Kept only once handled: a push read but not yet shown when the game closes comes again.
  if (handled) SaveDevice();
}

// The device keeps its push token from run to run, as a phone's push client does, so pushes
// sent while the game was closed wait for it on the services; and the id of the last push it
// handled, so the pushes it already showed do not come again at the next start.
std::filesystem::path FireBasePushNotif::TokenFile() {
  return Application::persistentDataPath() / "push-token";
}

void FireBasePushNotif::SaveDevice() const {
  // Written beside the file and renamed over it, so a crash mid-write never loses the token
  // (and with it the pushes waiting for this device); owner-only before the token goes in.
  const std::filesystem::path file = TokenFile();
  const std::filesystem::path next = file.string() + ".new";
  std::error_code ec;
  // Creates the file empty so that the permissions have something to apply to; the second opening
  // truncates the same file and keeps them.
  std::ofstream(next, std::ios::trunc).close();
  std::filesystem::permissions(
      next, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  bool written = false;
  {
    std::ofstream out(next, std::ios::trunc);
    out << pushToken << "\n" << lastPushId_ << "\n";
    // Flushing here brings a full disk or other write error to light before the rename, so a
    // half-written file does not replace the good one. The block then closes the stream before the
    // file is moved.
    written = static_cast<bool>(out.flush());
  }
  if (written) std::filesystem::rename(next, file, ec);
  if (!written || ec)
    Debug::LogError("FireBasePushNotif: could not write " + file.string() +
                    " (check the data folder is writable); pushes already shown may come again "
                    "at the next start");
}

bool FireBasePushNotif::UseKeptToken() {
  std::string kept, keptId;
  // Reads two words split by white space. A file with a token and an empty second line leaves
  // keptId empty, which passes the digit check below and means that no push was handled yet.
  std::ifstream(TokenFile()) >> kept >> keptId;
  // Also true of the two empty lines that DropRefusedToken saves, so such a file counts as holding
  // no token, just like a missing one.
  if (kept.empty()) return false;
  if (keptId.find_first_not_of("0123456789") != std::string::npos) {
    Debug::LogWarning("FireBasePushNotif: " + TokenFile().string() + " holds \"" + keptId +
                      "\" where the id of the last push belongs; ignoring it, so the pushes "
                      "not yet acknowledged come again");
    keptId.clear();
  }
  // Both members are set before OnTokenReceived, which then finds the token unchanged; otherwise
  // it would take it for a new device, clear the last id and connect without it.
  pushToken = kept;
  lastPushId_ = keptId;
  OnTokenReceived(kept);
  return true;
}

Coroutine FireBasePushNotif::RequestToken() {
  const PushClient::TokenResult r = co_await PushClient::RequestToken();
  if (!r.error.empty()) {
    Debug::LogError("FireBasePushNotif: no push token, so no pushes in this run: " + r.error);
    co_return;
  }
  // Reached only with a token in hand; after an error the run goes on without a push stream.
  OnTokenReceived(r.token);
}

void FireBasePushNotif::DropRefusedToken() {
  // The services forget a device when their data is reset, and a copied data folder brings
  // another install's token: retried as it was, such a token never got a push again.
  PushClient::Disconnect();
  // The flag limits renewal to one per run, so services that refuse each new token cannot set off
  // an endless cycle of requests.
  if (tokenRenewed_) {
    Debug::LogError(
        "FireBasePushNotif: the services refused the new push token too, so no pushes in this run");
    return;
  }
  tokenRenewed_ = true;
  Debug::LogWarning("FireBasePushNotif: the services no longer know the push token kept in " +
                    TokenFile().string() + "; dropping it and asking for a new one");
  // With the token empty, TryRegister holds back if a login comes in the meantime, and whatever
  // token arrives next differs from it, so OnTokenReceived saves it.
  pushToken.clear();
  lastPushId_.clear();
  SaveDevice();  // a run that ends before the new token comes asks for one at its start
  StartCoroutine(RequestToken());
}

// --- registration --------------------------------------------------------------------------

void FireBasePushNotif::OnLoginToPlayFab(const BackendClient::LoginResult& result) {
  Debug::Log("PlayFab: login successful");
  playFabId = result.playerId;
  TryRegister();
}

void FireBasePushNotif::OnTokenReceived(const std::string& token) {
  if (token != pushToken) {
    // A new device: the last push id belonged to the old token's pushes.
    pushToken = token;
    lastPushId_.clear();
    SaveDevice();
  }
  // Comes after the id was cleared for a new token, because the stream is opened with the last
  // handled id and must not be given one from another token.
  PushClient::Connect(token, lastPushId_);
  TryRegister();
}

// Called when the token arrives and when the login succeeds; the first of the two finds the other
// value empty and returns, the second registers. A token at start and a login later thus give one
// early return and one registration.
void FireBasePushNotif::TryRegister() {
  if (pushToken.empty() || playFabId.empty()) {
    Debug::Log("Something empty !!!!!");
    return;
  }
  StartCoroutine(AwaitRegistration(BackendClient::RegisterForPush(
      pushToken, true, "Push notifications registered successfully")));
}

Coroutine FireBasePushNotif::AwaitRegistration(std::shared_ptr<Async<ServiceReply>> op) {
  const ServiceReply r = co_await op;
  if (r.ok())
    Debug::Log("PlayFab: Push Registration Successful");
  else
    Debug::LogError("PlayFab: api error: " + r.error);
}

// --- incoming pushes -----------------------------------------------------------------------

void FireBasePushNotif::OnMessageReceived(const PushClient::Message& message) {
  std::string data;
  for (const auto& [key, value] : message.data) {
    Debug::Log(key + ": " + value);
    data += key + ": " + value + " ";
  }
  lastMsg = "DATA: " + data + "\nTITLE: " + message.title + "\nBODY: " + message.body;
  if (!message.hasNotification) return;
  const std::string body = Value(message.data, std::string(api::kBody));
  if (message.title == api::kNewFriendRequestTitle) {
    OtherPlayerID = Value(message.data, std::string(api::kOPID));
    if (Alert_instance) {
      Alert_instance->gameObject()->SetActive(true);
      Alert_instance->showFriendAdded();
      if (Alert_instance->MessageText) Alert_instance->MessageText->text = body;
      Alert_instance->requestingPlayerId = OtherPlayerID;
    }
    FriendListScript::OnFriendListUpdated.Raise();
  } else if (message.title == api::kFriendRequestAcceptedTitle) {
    FriendListScript::OnFriendListUpdated.Raise();
  } else if (message.title == api::kNewChallengeTitle) {
    if (Alert_instance) {
      Alert_instance->gameObject()->SetActive(true);
      Alert_instance->showInvitationRecieved();
      if (Alert_instance->MessageText) Alert_instance->MessageText->text = body;
      Alert_instance->requestingPlayerId.clear();
    }
    joinRoomID = Value(message.data, std::string(api::kRoomIdKey));
  }
}

// --- requests through the cloud functions ----------------------------------------------------

void FireBasePushNotif::SendFriendRequestToOtherPlayer(const std::string& otherPlayerPlayfabID,
                                                       const std::string& myPlayFabID) {
  OtherPlayerID = otherPlayerPlayfabID;
  StartCoroutine(SendFriendRequest(otherPlayerPlayfabID, myPlayFabID));
}

Coroutine FireBasePushNotif::SendFriendRequest(std::string other, std::string me) {
  // The request first, and the other player on this player's list only once it went: a
  // refused request (an unknown id, the day's limit) leaves no one-sided friend behind.
  std::map<std::string, std::string> params;
  params[std::string(api::kOPID)] = other;
  params[std::string(api::kMPID)] = me;
  const BackendClient::FunctionResult sent =
      co_await BackendClient::ExecuteFunction(std::string(api::kSendFriendRequest), params);
  LogFunctionResult(sent);
  if (!sent.error.empty()) {
    RoomSeam::Feedback(FriendRequestFailure(sent.status));
    co_return;
  }
  const ServiceReply added = co_await BackendClient::AddFriend(other);
  // On the list already: a request sent before and not yet accepted, which has gone again.
  if (added.ok() || added.status == 409) {
    if (added.ok()) FriendAdded();
    RoomSeam::Feedback("Friend Request sent successfully");
    co_return;
  }
  AddFriendFailed(added);
}

std::string FireBasePushNotif::FriendRequestFailure(int status) {
  switch (status) {
    case 404:
      return "User Not found";
    case 409:
      return "You are friends already";
    case 429:
      return "Too many friend requests today, try again tomorrow";
    case 401:
    case 403:
      return "Sign in again to send friend requests";
    case 0:
      return "Friend request not sent: the game services do not answer";
    default:
      return Str("Friend request not sent: the game services failed (", status, ")");
  }
}

void FireBasePushNotif::AcceptFriendRequest(const std::string& otherPlayerPlayfabID,
                                            const std::string& myPlayFabID) {
  CallFunction(
      std::string(api::kAcceptFriendRequest),
      {{std::string(api::kOPID), otherPlayerPlayfabID}, {std::string(api::kMPID), myPlayFabID}});
  AddFriend(FriendIdType::PlayFabId, otherPlayerPlayfabID);
}

void FireBasePushNotif::InviteSpecificFriendToParty(const std::string& friendPlayFabID) {
  // The invitation carries the room's name, so it makes sense only from inside a room; otherwise
  // nothing is sent.
  const std::string room = CurrentRoomName();
  if (room.empty()) {
    Debug::LogWarning("FireBasePushNotif: not in a room, so there is no room to invite " +
                      friendPlayFabID + " into");
    return;
  }
  CallFunction(std::string(api::kInviteToParty), {{std::string(api::kOPID), friendPlayFabID},
                                                  {std::string(api::kMPID), playFabId},
                                                  {std::string(api::kROOMID), room}});
  Debug::Log("Request Sent Successfully");
}

void FireBasePushNotif::InviteToParty() {
  CallFunction(std::string(api::kInviteToParty), {{std::string(api::kOPID), OPID},
                                                  {std::string(api::kMPID), MPID},
                                                  {std::string(api::kROOMID), ROOMID}});
}

void FireBasePushNotif::sendRequestFromEditor() {
  SendFriendRequestToOtherPlayer(Config::GetString("social.testRequest.otherPlayerId", ""),
                                 Config::GetString("social.testRequest.myPlayerId", ""));
}

void FireBasePushNotif::RefreshFreidnList() { FriendListScript::OnFriendListUpdated.Raise(); }

// Both ids are ignored: the acceptance is already known to the backend and only the list has to be
// fetched again.
void FireBasePushNotif::AcceptFriendRequestOnOtherPlayer(const std::string&, const std::string&) {
  FriendListScript::OnFriendListUpdated.Raise();
}

void FireBasePushNotif::CallFunction(const std::string& name,
                                     const std::map<std::string, std::string>& params) {
  StartCoroutine(AwaitFunction(BackendClient::ExecuteFunction(name, params)));
}

Coroutine FireBasePushNotif::AwaitFunction(
    std::shared_ptr<Async<BackendClient::FunctionResult>> op) {
  LogFunctionResult(co_await op);
}

void FireBasePushNotif::LogFunctionResult(const BackendClient::FunctionResult& r) {
  if (r.error.empty())
    Debug::Log("Request sent successfully " + r.json);
  else
    Debug::LogError("Request was not sent " + r.error);
}

void FireBasePushNotif::AddFriend(FriendIdType idType, const std::string& friendId) {
  if (idType != FriendIdType::PlayFabId) {
    // The backend adds friends by backend id only; any other kind fails like an unknown id.
    Debug::LogError("Problem with sending friend request");
    RoomSeam::Feedback("User Not found");
    return;
  }
  StartCoroutine(AwaitAddFriend(BackendClient::AddFriend(friendId)));
}

Coroutine FireBasePushNotif::AwaitAddFriend(std::shared_ptr<Async<ServiceReply>> op) {
  const ServiceReply r = co_await op;
  if (r.ok())
    FriendAdded();
  else
    AddFriendFailed(r);
}

void FireBasePushNotif::FriendAdded() {
  Debug::Log("Friend added successfully!");
  FriendListScript::OnFriendListUpdated.Raise();
}

void FireBasePushNotif::AddFriendFailed(const ServiceReply& r) {
  Debug::LogError("Problem with sending friend request");
  Debug::Log(r.error);
  RoomSeam::Feedback(FriendRequestFailure(r.status));
}

// --- SocialSeam ----------------------------------------------------------------------------

std::string FireBasePushNotif::SignedInUserId() const { return SocialClient::UserId(); }

// The fetch runs as a coroutine of this component, not of the caller, and done is moved into it
// because it is called after this method has returned.
void FireBasePushNotif::FetchPicture(const std::string& userId,
                                     std::function<void(std::shared_ptr<Texture2D>)> done) {
  StartCoroutine(FetchProfilePicture(PictureQuery(userId), std::move(done)));
}

}  // namespace ra::game
