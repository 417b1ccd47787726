/*
 * Runs one friend entry, which isFriendPopup makes either a row of the friends list or the popup
 * opened from a row. A row fetches its picture and checks the friend's presence at start, then
 * repeatedly while the tab is shown; CreateFriendPopup copies its details into a new popup, whose
 * invite button acts through the panel and then closes the popup. Each check goes from
 * CheckFriendStatus to AwaitStatus, which takes the answer apart and ends in SetAmIOnline.
 */
#include "game/social/FriendItemScript.h"

#include <charconv>

#include "game/net/PhotonConnect.h"
#include "game/social/FriendListScript.h"
#include "game/social/ProfilePicture.h"
#include "game/state/GameManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkClient.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::game {

namespace {

// Having no network client counts as not being in a room.
bool InRoom() {
  NetworkClient* client = NetworkClient::Find();
  return client && client->InRoom();
}

// A decimal whole number; anything else (empty, signs of junk, out of range) reads as 0.
long long ReadTime(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up: "12x" parses as 12 but stops before the end, so it gives 0.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The removal's outcome reaches the panel even when the popup that asked is gone.
Coroutine AwaitRemoval(Ref<FriendListScript> panel,
                       std::shared_ptr<Async<BackendClient::FunctionResult>> op) {
  const BackendClient::FunctionResult r = co_await op;
  // The panel may have been destroyed during the wait; the Ref then tests false and the result is
  // dropped.
  if (!panel) co_return;
  if (r.error.empty())
    panel->OnFriendSuccessfullRemove(r);
  else
    panel->OnFriendRemoveError(r);
}

}  // namespace

void FriendItemScript::OnEnable() {
  // A popup does not check presence, so it stays out of the tab event.
  if (!isFriendPopup)
    FriendListScript::OnFriendsTabShow.Add(this, &FriendItemScript::CheckFriendStatus);
  PhotonConnect::OnPhotonJoinedRoom.Add(this, &FriendItemScript::OnRoomFull);
  PhotonConnect::OnPhotonLeftRoom.Add(this, &FriendItemScript::OnRoomLeft);
}

void FriendItemScript::OnDisable() {
  FriendListScript::OnFriendsTabShow.Remove(this, &FriendItemScript::CheckFriendStatus);
  PhotonConnect::OnPhotonJoinedRoom.Remove(this, &FriendItemScript::OnRoomFull);
  PhotonConnect::OnPhotonLeftRoom.Remove(this, &FriendItemScript::OnRoomLeft);
}

void FriendItemScript::OnRoomFull() {
  // Despite the name this runs on joining a room, full or not. A popup is left out and keeps the
  // state that Start gave it.
  if (!isFriendPopup && InviteButton) InviteButton->interactable = false;
}

void FriendItemScript::OnRoomLeft() {
  if (!isFriendPopup && InviteButton) InviteButton->interactable = true;
}

void FriendItemScript::Start() {
  if (NamePlace) NamePlace->text = myInfo.socialName;
  if (isFriendPopup) {
    // Set once: the popup's button works only if the player is in a room when it opens.
    if (InviteButton) InviteButton->interactable = InRoom();
    return;
  }
  Ref<FriendItemScript> self(this);
  StartCoroutine(
      FetchProfilePicture(PictureQuery(myInfo.socialUserId), [self](std::shared_ptr<Texture2D> t) {
        // The row may be gone by the time the picture arrives, so the callback holds a Ref and
        // tests it; without a picture the present sprite stays.
        if (self && t && self->myProfilePicture)
          self->myProfilePicture->sprite = PictureSprite(std::move(t));
      }));
  CheckFriendStatus();
  // The first check has just been made directly, so the timer only has to supply the later ones.
  InvokeRepeating(&FriendItemScript::KeepCheckingFriendStatus, kFirstCheckSeconds, kCheckSeconds);
}

// --- the popup -----------------------------------------------------------------------------

void FriendItemScript::CreateFriendPopup() {
  // The popup goes to the row's sixth ancestor (the menu canvas in the scene), or the highest
  // there is.
  Transform* parent = transform();
  for (int i = 0; i < 6 && parent->parent(); ++i) parent = parent->parent();
  GameObject* popup = Instantiate(FriendPopup, parent);
  // The tab is hidden even when no popup could be made.
  if (FriendListScriptRef) FriendListScriptRef->HideFriendsTab();
  if (!popup) return;
  if (auto* item = popup->GetComponent<FriendItemScript>())
    item->SetDetailsOnPopup(myInfo, myProfilePicture ? myProfilePicture->sprite : nullptr,
                            FriendListScriptRef.get());
}

void FriendItemScript::SetDetailsOnPopup(const BackendClient::FriendInfo& sentInfo,
                                         std::shared_ptr<Sprite> profilePicture,
                                         FriendListScript* friendListScriptRef) {
  myInfo = sentInfo;
  FriendListScriptRef = friendListScriptRef;
  // A row whose picture has not loaded passes none, and the popup then keeps its own sprite.
  if (myProfilePicture && profilePicture) myProfilePicture->sprite = std::move(profilePicture);
  if (NamePlace) NamePlace->text = myInfo.socialName;
  if (PlayFabIDText) PlayFabIDText->text = myInfo.friendPlayerId;
  AddListernerToThisButton(friendListScriptRef);
}

void FriendItemScript::AddListernerToThisButton(FriendListScript* friendListScript) {
  FriendListScriptRef = friendListScript;
  // A row only stores the panel; the click actions below are for the popup's button.
  if (!isFriendPopup || !InviteButton) return;
  Ref<FriendItemScript> self(this);
  InviteButton->onClick.AddCall(self, [self](Object&) {
    if (self->FriendListScriptRef) self->FriendListScriptRef->InviteFriendToParty(self.get());
  });
  InviteButton->onClick.AddCall(self, [self](Object&) { self->DelayedDestroy(); });
}

void FriendItemScript::DelayedDestroy() {
  // Hidden at once so it cannot be pressed again, while the object itself lives on for
  // kPopupDestroySeconds.
  gameObject()->SetActive(false);
  Destroy(gameObject(), kPopupDestroySeconds);
}

void FriendItemScript::RemoveFromFriends() {
  auto op = BackendClient::ExecuteFunction(std::string(api::kRemoveFriend),
                                           {{std::string(api::kOPID), myInfo.friendPlayerId},
                                            {std::string(api::kMPID), SocialIds::playFabId}});
  // The wait runs on the panel because a coroutine of this popup could end with it. The removal is
  // already sent by now; without an active panel only its outcome goes unreported.
  if (FriendListScriptRef && FriendListScriptRef->isActiveAndEnabled())
    FriendListScriptRef->StartCoroutine(AwaitRemoval(FriendListScriptRef, std::move(op)));
}

void FriendItemScript::EnableInviteButton() {
  if (InviteButton) InviteButton->gameObject()->SetActive(true);
}

void FriendItemScript::DisableInviteButton() {
  if (InviteButton) InviteButton->gameObject()->SetActive(false);
}

// --- presence ------------------------------------------------------------------------------

void FriendItemScript::SetAmIOnline(bool value) {
  _AmIOnline = value;
  if (friendStatus) friendStatus->sprite = value ? online : offline;
  if (onlineText) {
    onlineText->text = value ? "Online" : "Offline";
    onlineText->color = value ? Color::green() : Color::red();
  }
}

void FriendItemScript::KeepCheckingFriendStatus() {
  if (FriendListScript::friendTabShown) CheckFriendStatus();
}

void FriendItemScript::CheckFriendStatus() {
  // The repeating timer and the tab event may call this on an inactive row, which has no use for a
  // status coroutine.
  if (!isActiveAndEnabled()) return;
  StartCoroutine(AwaitStatus(BackendClient::ExecuteFunction(
      std::string(api::kCheckOnlineStatus),
      {{std::string(api::kOPID), myInfo.friendPlayerId}, {std::string(api::kMPID), ""}})));
}

Coroutine FriendItemScript::AwaitStatus(std::shared_ptr<Async<BackendClient::FunctionResult>> op) {
  const BackendClient::FunctionResult r = co_await op;
  if (!r.error.empty()) {
    StatusFailed(r.error);
    co_return;
  }
  const auto slash = r.result.find('/');
  if (slash == std::string::npos) {
    Debug::LogWarning(Str(myInfo.socialName, ": the status check answered \"", r.result,
                          "\", which has no \"/\"; the status shown stays"));
    co_return;
  }
  // The answer is split at its slashes: "1/1700/x" gives status "1" and time "1700"; with no
  // second slash, the time is all that follows the first.
  const std::string status = r.result.substr(0, slash);
  const std::string rest = r.result.substr(slash + 1);
  const std::string time = rest.substr(0, rest.find('/'));
  const std::string& name = myInfo.socialName;
  Debug::Log(Str(name, " online status:", status, "\n", name, "UpdateTime:", time));
  // "lull" stands in the place of a time, so there is no age to test and the status is taken as
  // sent.
  if (time != "lull") {
    const GameManager* state = GameManager::_instance.get();
    // Without a GameManager the current time is 0, so a time of 1700 gives a lag of -1700. A time
    // that cannot be read counts as 0 and makes the lag the whole current time.
    const long long lag = (state ? state->currentTimeInt : 0) - ReadTime(time);
    Debug::Log(Str("Seconds between time passed is ", lag, "seconds"));
    if (lag >= kStaleSeconds && status == "1") {
      // clang-format off
      Debug::Log(name + " was online however considerable time passed before last online status was send , setting friend to offline on cloud ");
      // clang-format on
      StartCoroutine(AwaitSetOffline(BackendClient::ExecuteFunction(
          std::string(api::kSetPlayerOffline),
          {{std::string(api::kOPID), myInfo.friendPlayerId}, {std::string(api::kMPID), ""}})));
      // Shown without waiting for the cloud's reply. The return matters: the last line would turn
      // status "1" back to online.
      SetAmIOnline(false);
      co_return;
    }
  }
  // Whatever is not "0" shows as online, while the age test above applies to "1" alone.
  SetAmIOnline(status != "0");
}

Coroutine FriendItemScript::AwaitSetOffline(
    std::shared_ptr<Async<BackendClient::FunctionResult>> op) {
  const BackendClient::FunctionResult r = co_await op;
  // Success needs no action, as the entry already shows offline.
  if (!r.error.empty()) StatusFailed(r.error);
}

// A failed request shows the friend as offline, unlike an answer without a slash, which leaves the
// shown status as it was.
void FriendItemScript::StatusFailed(const std::string& error) {
  SetAmIOnline(false);
  Debug::Log("Getting friend status error : " + error);
}

}  // namespace ra::game
