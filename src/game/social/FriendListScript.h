#pragma once
// FriendListScript: the sliding friends panel. It fetches the player's backend friends at
// sign-in and whenever OnFriendListUpdated is raised, and rebuilds every row on each fetch
// (FriendItemScript), in the backend's order. Showing the panel ("GoIn") has each row check its
// friend's presence; a press on the 3D scene while it is shown slides it out ("GoOut"); a press
// on any interface element does not. After each display the match manager's FriendList holds
// the same rows, for its already-a-friend test.

#include <vector>

#include "platform/animation/Animator.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/services/BackendClient.h"
#include "platform/ui/Button.h"

namespace ra::game {

class FriendItemScript;

class FriendListScript : public Behaviour {
 public:
  // Each holds one handler that does nothing, so a raise never finds it empty.
  static inline Event<> OnFriendListUpdated = Event<>::WithEmptyHandler();
  static inline Event<> OnFriendsTabShow = Event<>::WithEmptyHandler();
  static inline Event<> OnFriendsTabHide = Event<>::WithEmptyHandler();
  static inline bool friendTabShown = false;

  // --- scene settings ------------------------------------------------------------------------
  Ref<Transform> friendParent;
  Prefab FriendPrefab;
  Ref<Button> friendsButton;
  Ref<Animator> friendsSidebar;
  // Shown while the last fetch found no friend: how to get one, instead of an empty panel.
  Ref<GameObject> noFriendsNote;

  // --- runtime state -------------------------------------------------------------------------
  std::vector<BackendClient::FriendInfo> _friends;  // of the last successful fetch
  std::vector<Ref<GameObject>> friendPrefabList;    // the rows shown, in display order
  bool isFriendListShowing = false;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void ShowFriendsTab();
  void HideFriendsTab();
  void GetFriendsAgain();
  void EnableInviteFriendButton();
  void ActivateFriendsButton();
  void InviteFriendToParty(FriendItemScript* friendItemScript);
  void OnFriendSuccessfullRemove(const BackendClient::FunctionResult& result);
  void OnFriendRemoveError(const BackendClient::FunctionResult& error);

 private:
  void OnLogin(const BackendClient::LoginResult&) { GetFriendsAgain(); }
  Coroutine Fetch();
  void Display();

  bool displayed_ = false;  // a list has been shown: the friends button opens something
};

}  // namespace ra::game
