#include "app/SocialBot.h"

#include <memory>
#include <utility>

#include "game/social/AlertPopup.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendItemScript.h"
#include "game/social/FriendListScript.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/services/BackendClient.h"

namespace ra::app {

using game::AlertPopup;
using game::FireBasePushNotif;
using game::FriendItemScript;
using game::FriendListScript;

SocialBot& SocialBot::Install(Engine& engine, std::string befriend) {
  auto bot = std::make_unique<SocialBot>();
  bot->befriend_ = std::move(befriend);
  return *engine.AddSystem(std::move(bot));
}

namespace {

bool Shown(const std::vector<Ref<Button>>& buttons) {
  return !buttons.empty() && buttons.front() && buttons.front()->gameObject()->activeInHierarchy();
}

// Clicks `button` when it is shown and usable, as Return on a selected button does.
bool Click(Button* button) {
  if (!button || !button->IsInteractable()) return false;
  button->OnSubmit();
  return true;
}

}  // namespace

void SocialBot::InviteThroughTheButtons(FriendListScript& list) {
  // Alone in its private room: the versus panel's INVITE shows the friends with their invite
  // buttons, the friend's opens the popup, and the popup's INVITE sends the invitation.
  GameObject* invite = GameObject::Find("MatchCanvas/Online/VsPanel/Waiting/Invite");
  if (!invite) return;
  for (FriendItemScript* popup : Engine::Current().FindObjectsOfType<FriendItemScript>()) {
    if (!popup->isFriendPopup || popup->FriendPlayFabId() != befriend_) continue;
    if (Click(popup->InviteButton.get())) {
      invited_ = true;
      Debug::Log("SocialBot: inviting " + befriend_ + " into this room");
    } else {
      // A popup opened before the room was there offers no invitation: close it, open anew.
      popup->DelayedDestroy();
    }
    return;
  }
  for (const Ref<GameObject>& row : list.friendPrefabList) {
    auto* item = row ? row->GetComponent<FriendItemScript>() : nullptr;
    if (!item || item->FriendPlayFabId() != befriend_) continue;
    const bool offered = item->InviteButton && item->InviteButton->gameObject()->activeSelf();
    Click(offered ? item->InviteButton.get() : invite->GetComponent<Button>());
    return;
  }
}

void SocialBot::BeginFrame() {
  FireBasePushNotif* push = FireBasePushNotif::instance.get();
  if (!push || !BackendClient::IsSignedIn() || push->playFabId.empty()) return;
  if (!requested_ && !befriend_.empty()) {
    requested_ = true;
    Debug::Log("SocialBot: sending a friend request to " + befriend_);
    push->SendFriendRequestToOtherPlayer(befriend_, push->playFabId);
  }
  if (AlertPopup* alert = push->Alert_instance.get();
      alert && alert->gameObject()->activeInHierarchy()) {
    if (Shown(alert->FriendAddedButtons) && !push->OtherPlayerID.empty() &&
        push->OtherPlayerID != accepted_) {
      accepted_ = push->OtherPlayerID;
      Debug::Log("SocialBot: accepting the friend request of " + accepted_);
      alert->AcceptFriendRequest();
      alert->gameObject()->SetActive(false);
    } else if (Shown(alert->InvitationRecievedButtons) && push->joinRoomID != roomJoined_) {
      roomJoined_ = push->joinRoomID;
      Debug::Log("SocialBot: accepting the invitation into room " + roomJoined_);
      alert->InvokeOnChallengeAccept();
      alert->gameObject()->SetActive(false);
    }
  }
  FriendListScript* list = Engine::Current().FindObjectOfType<FriendListScript>();
  if (!list) return;
  if (!invited_ && !befriend_.empty()) InviteThroughTheButtons(*list);
  std::string rows;
  for (const Ref<GameObject>& row : list->friendPrefabList)
    if (row)
      if (auto* item = row->GetComponent<FriendItemScript>())
        rows += " " + item->myInfo.socialName + " (" + item->FriendPlayFabId() + ") " +
                (item->AmIOnline() ? "Online" : "Offline") + ";";
  if (rows == shownFriends_) {
    // Shown for the status checks it starts, then out of the way again: the sidebar covers the
    // joystick and the left of the menus, where the autoplay bot presses.
    if (std::exchange(hideList_, false)) list->HideFriendsTab();
    return;
  }
  shownFriends_ = rows;
  if (!list->isFriendListShowing) {
    list->ShowFriendsTab();
    hideList_ = true;
  }
  Debug::Log("SocialBot: friends:" + (rows.empty() ? std::string(" none") : rows));
}

}  // namespace ra::app
