/*
 * Keeps the friends panel's rows in step with the backend and slides the panel in and out.
 * Sign-in, OnFriendListUpdated, a successful removal and enabling the panel while signed in lead
 * to GetFriendsAgain, which starts Fetch as a coroutine; Fetch stores the answer in _friends and
 * Display builds the rows from it. ShowFriendsTab and HideFriendsTab set isFriendListShowing and
 * the static friendTabShown together and then raise the matching tab event.
 */
#include "game/social/FriendListScript.h"

#include "game/match/GameplayManager.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendItemScript.h"
#include "game/social/PlayFabFacebookAuth.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/network/NetworkClient.h"
#include "platform/ui/EventSystem.h"

namespace ra::game {

void FriendListScript::OnEnable() {
  PlayFabFacebookAuth::onLoginToPlayFab.Add(this, &FriendListScript::OnLogin);
  OnFriendListUpdated.Add(this, &FriendListScript::GetFriendsAgain);
  // A sign-in that happened before this subscription raises no event here, so the list is fetched
  // directly.
  if (BackendClient::IsSignedIn()) GetFriendsAgain();
}

void FriendListScript::OnDisable() {
  PlayFabFacebookAuth::onLoginToPlayFab.Remove(this, &FriendListScript::OnLogin);
  OnFriendListUpdated.Remove(this, &FriendListScript::GetFriendsAgain);
}

void FriendListScript::Start() {
  // Display turns the button on after the first successful fetch, even when that list is empty.
  if (friendsButton) friendsButton->interactable = false;
}

void FriendListScript::Update() {
  if (!Input::GetMouseButtonDown(0)) return;
  // A press on an interface element must not close the panel, since the rows and their buttons are
  // such elements; with the panel closed there is nothing to hide.
  if (EventSystem::IsPointerOverGameObject() || !isFriendListShowing) {
    Debug::Log("Mouse over ");
    return;
  }
  Debug::Log("Mouse not over any ui element");
  HideFriendsTab();
}

// --- fetching and display ------------------------------------------------------------------

void FriendListScript::GetFriendsAgain() {
  // A routine needs an active panel; an inactive one fetches when it is enabled again.
  if (isActiveAndEnabled()) StartCoroutine(Fetch());
}

Coroutine FriendListScript::Fetch() {
  BackendClient::FriendsResult r = co_await BackendClient::GetFriendsList();
  // On failure the previous _friends, the rows and the button's state stay as they were.
  if (!r.error.empty()) {
    Debug::LogError(r.error);
    co_return;
  }
  _friends = std::move(r.friends);
  Display();
}

void FriendListScript::Display() {
  displayed_ = true;
  if (friendsButton) friendsButton->interactable = true;
  if (noFriendsNote) noFriendsNote->SetActive(_friends.empty());
  for (const Ref<GameObject>& row : friendPrefabList) Destroy(row);
  friendPrefabList = {};
  for (const BackendClient::FriendInfo& info : _friends) {
    GameObject* row = Instantiate(FriendPrefab, friendParent.get());
    if (!row) return;  // no template (already logged)
    if (auto* item = row->GetComponent<FriendItemScript>()) {
      // The row carries its own copy of the friend's data; InviteFriendToParty later takes the id
      // from it.
      item->myInfo = info;
      item->AddListernerToThisButton(this);
    }
    friendPrefabList.push_back(row);
  }
  // Handed over only once the new rows are complete, because the previous ones were destroyed
  // above.
  if (GameplayManager* match = GameplayManager::instance.get())
    match->FriendList = friendPrefabList;
}

// --- the panel -------------------------------------------------------------------------------

void FriendListScript::ShowFriendsTab() {
  isFriendListShowing = true;
  if (friendsButton) friendsButton->interactable = false;
  if (friendsSidebar) friendsSidebar->Play("GoIn");
  friendTabShown = true;
  OnFriendsTabShow.Raise();
}

void FriendListScript::HideFriendsTab() {
  // A repeated call ends here, so one closing plays "GoOut" and raises OnFriendsTabHide once.
  if (!isFriendListShowing) return;
  isFriendListShowing = false;
  if (friendsSidebar) friendsSidebar->Play("GoOut");
  friendTabShown = false;
  OnFriendsTabHide.Raise();
  // However it closed (its X, a press on the arena), the panel can be opened again.
  if (displayed_) ActivateFriendsButton();
}

void FriendListScript::EnableInviteFriendButton() {
  for (const Ref<GameObject>& row : friendPrefabList)
    if (row)
      if (auto* item = row->GetComponent<FriendItemScript>()) item->EnableInviteButton();
}

void FriendListScript::ActivateFriendsButton() {
  if (friendsButton) friendsButton->interactable = true;
}

void FriendListScript::InviteFriendToParty(FriendItemScript* friendItemScript) {
  NetworkClient* client = NetworkClient::Find();
  // An invitation needs a room to invite into; outside one the call does nothing.
  if (!client || !client->InRoom() || !friendItemScript) return;
  const std::string& id = friendItemScript->myInfo.friendPlayerId;
  Debug::Log("Inviting friend to party with ID " + id);
  if (FireBasePushNotif* push = FireBasePushNotif::instance.get())
    push->InviteSpecificFriendToParty(id);
}

void FriendListScript::OnFriendSuccessfullRemove(const BackendClient::FunctionResult&) {
  // The row goes by way of a new fetch and rebuild, not by editing friendPrefabList.
  GetFriendsAgain();
}

void FriendListScript::OnFriendRemoveError(const BackendClient::FunctionResult& error) {
  Debug::LogError("There was an error in removing friends " + error.error);
}

}  // namespace ra::game
