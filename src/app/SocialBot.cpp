#include "app/SocialBot.h"

#include <memory>
#include <utility>

#include "game/social/AlertPopup.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendItemScript.h"
#include "game/social/FriendListScript.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/network/NetworkClient.h"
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
}  // namespace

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
  NetworkClient* net = NetworkClient::Find();
  if (!invited_ && !befriend_.empty() && net && net->InRoom() && net->PlayerCount() == 1) {
    invited_ = true;
    Debug::Log("SocialBot: inviting " + befriend_ + " into this room");
    push->InviteSpecificFriendToParty(befriend_);
  }
  FriendListScript* list = Engine::Current().FindObjectOfType<FriendListScript>();
  if (!list) return;
  std::string rows;
  for (const Ref<GameObject>& row : list->friendPrefabList)
    if (row)
      if (auto* item = row->GetComponent<FriendItemScript>())
        rows += " " + item->myInfo.socialName + " (" + item->FriendPlayFabId() + ") " +
                (item->AmIOnline() ? "Online" : "Offline") + ";";
  if (rows == shownFriends_) return;
  shownFriends_ = rows;
  if (!list->isFriendListShowing) list->ShowFriendsTab();
  Debug::Log("SocialBot: friends:" + (rows.empty() ? std::string(" none") : rows));
}

}  // namespace ra::app
