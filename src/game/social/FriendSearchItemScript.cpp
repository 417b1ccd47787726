/*
 * Fills a search result's texts once at Start, loads its picture in the background and passes the
 * button's friend request on to FireBasePushNotif.
 */
#include "game/social/FriendSearchItemScript.h"

#include "game/match/GameplayManager.h"
#include "game/social/FireBasePushNotif.h"
#include "game/social/ProfilePicture.h"

namespace ra::game {

// The string fields are read only here for display, so whoever creates the item must fill them
// before Start runs.
void FriendSearchItemScript::Start() {
  if (NamePlace) NamePlace->text = "NAME: " + Namestring;
  if (IDPlace) IDPlace->text = "ID: " + PlayfabIDstring;
  if (!facebookID.empty()) {
    // The picture may arrive after a newer search has destroyed this item; the callback tests this
    // reference before touching it.
    Ref<FriendSearchItemScript> self(this);
    StartCoroutine(
        FetchProfilePicture(PictureQuery(facebookID), [self](std::shared_ptr<Texture2D> t) {
          if (self && t && self->myProfilePicture)
            self->myProfilePicture->sprite = PictureSprite(std::move(t));
        }));
  }
  const GameplayManager* match = GameplayManager::instance.get();
  if (match && match->FriendExistsAlready(PlayfabIDstring)) {
    if (SendRequestButton) SendRequestButton->interactable = false;
    if (FriendExistsText) FriendExistsText->text = "Already Friends";
  }
}

void FriendSearchItemScript::SendFriendRequest() {
  // The outcome comes on the feedback line when the services answered.
  if (FireBasePushNotif* push = FireBasePushNotif::instance.get())
    push->SendFriendRequestToOtherPlayer(PlayfabIDstring, SocialIds::playFabId);
}

}  // namespace ra::game
