#pragma once
// FriendItemScript: a row of the friends panel, or (isFriendPopup) the popup a row opens with
// the friend's backend id, an invitation into the player's room and an unfriend button.
//
// A row shows the friend's social name, picture and presence, and checks the presence at once,
// whenever the panel opens, and every 15 s while it is shown (first after 5 s): the
// "CheckOnlineStatus" result "<status>/<time>" shows online unless the status is "0", and a
// friend whose status is "1" but whose time lags the player's clock by 100 s or more is stale:
// shown offline and set offline on the backend. A time of "lull" skips that test.

#include <memory>
#include <string>

#include "game/seams/SocialSeam.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/services/BackendClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

class FriendListScript;

class FriendItemScript : public Behaviour, public FriendRow {
 public:
  static constexpr float kFirstCheckSeconds = 5, kCheckSeconds = 15;
  static constexpr long long kStaleSeconds = 100;
  static constexpr float kPopupDestroySeconds = 2;

  BackendClient::FriendInfo myInfo;
  Ref<Text> NamePlace;
  Ref<Text> PlayFabIDText;  // popup
  Ref<Image> myProfilePicture;
  Ref<Button> InviteButton, UnfriendButton;
  Ref<Text> onlineText;
  Ref<Image> friendStatus;
  std::shared_ptr<Sprite> online, offline;
  Ref<FriendListScript> FriendListScriptRef;
  Prefab FriendPopup;
  bool isFriendPopup = false;

  bool AmIOnline() const { return _AmIOnline; }
  void SetAmIOnline(bool value);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void CreateFriendPopup();
  void SetDetailsOnPopup(const BackendClient::FriendInfo& sentInfo,
                         std::shared_ptr<Sprite> profilePicture,
                         FriendListScript* friendListScriptRef);
  void AddListernerToThisButton(FriendListScript* friendListScript);
  void RemoveFromFriends();
  void EnableInviteButton();
  void DisableInviteButton();
  void DelayedDestroy();
  void KeepCheckingFriendStatus();
  void CheckFriendStatus();

  // FriendRow
  std::string FriendPlayFabId() const override { return myInfo.friendPlayerId; }

 private:
  bool _AmIOnline = false;
  void OnRoomFull();
  void OnRoomLeft();
  Coroutine AwaitStatus(std::shared_ptr<Async<BackendClient::FunctionResult>> op);
  Coroutine AwaitSetOffline(std::shared_ptr<Async<BackendClient::FunctionResult>> op);
  void StatusFailed(const std::string& error);
};

}  // namespace ra::game
