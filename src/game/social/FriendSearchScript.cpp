#include "game/social/FriendSearchScript.h"

#include "game/seams/SocialSeam.h"
#include "game/social/FriendSearchItemScript.h"
#include "platform/engine/Engine.h"
#include "platform/services/BackendClient.h"

namespace ra::game {

namespace {
constexpr const char* kNotFound = "No users were found with that ID ";
}

void FriendSearchScript::showFriendSearchBox() {
  if (friendSearchBox) friendSearchBox->SetActive(true);
}

void FriendSearchScript::showFriendDisplayBox() {
  if (friendDisplayBox) friendDisplayBox->SetActive(true);
}

void FriendSearchScript::ActivateSearchWithName() {
  searchWithName = true;
  SearchWithID = false;
}

void FriendSearchScript::ActivateSearchWithID() {
  searchWithName = false;
  SearchWithID = true;
}

void FriendSearchScript::SearchForFriend() {
  if (isActiveAndEnabled()) StartCoroutine(Search(PlayfabIDText ? PlayfabIDText->text : ""));
}

void FriendSearchScript::ShowResultPanel() {
  if (friendSearchBox) friendSearchBox->SetActive(false);
  showFriendDisplayBox();
}

Coroutine FriendSearchScript::Search(std::string id) {
  const BackendClient::ProfileResult profile = co_await BackendClient::GetPlayerProfile(id);
  // An earlier result goes whatever this one is: under "No users were found" it would offer a
  // friend request to someone the player did not look for.
  Destroy(friendItemInstantiated);
  friendItemInstantiated = nullptr;
  ShowResultPanel();
  if (!profile.error.empty() || profile.playerId == SocialIds::playFabId) {
    if (friendListText) friendListText->text = kNotFound;
    co_return;
  }
  if (friendListText) friendListText->text = "Following users were found matching ID";
  if (PlayfabIDText) PlayfabIDText->text.clear();
  if (PlayfabDisplayNameText) PlayfabDisplayNameText->text.clear();
  GameObject* item = Instantiate(friendItemPrefab, itemparent.get());
  if (!item) co_return;  // no template (already logged)
  friendItemInstantiated = item;
  if (auto* found = item->GetComponent<FriendSearchItemScript>()) {
    found->Namestring = profile.displayName;
    found->PlayfabIDstring = profile.playerId;
    // Every account the game makes is linked to the social network; one without a link shows
    // no picture.
    found->facebookID =
        profile.linkedAccounts.empty() ? "" : profile.linkedAccounts.front().platformUserId;
  }
}

}  // namespace ra::game
