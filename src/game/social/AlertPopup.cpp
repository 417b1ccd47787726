/*
 * Switches the alert dialog between its kinds by showing and hiding button groups, and passes an
 * accepted friend request on to the push component. Each alert goes through Show, which sets all
 * three groups, so no button stays over from the previous alert. Activating the dialog's own
 * object is left to the caller.
 */
#include "game/social/AlertPopup.h"

#include "game/social/FireBasePushNotif.h"
#include "game/social/FriendListScript.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace ra::game {

namespace {
void SetShown(const Ref<Button>& button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}
}  // namespace

// The groups are set in this order, so a button listed in two of them ends in the later one's
// state: with (true, false, true), one in both lists is hidden.
void AlertPopup::Show(bool friendButtons, bool invitationButtons, bool closeButton) {
  for (const Ref<Button>& b : FriendAddedButtons) SetShown(b, friendButtons);
  for (const Ref<Button>& b : InvitationRecievedButtons) SetShown(b, invitationButtons);
  SetShown(AlertCloseButton, closeButton);
}

void AlertPopup::showFriendAdded() {
  // The friend buttons stay shown: hidden, a request could never be accepted and the friendship
  // would stay one-sided.
  Show(true, false, true);
  FriendListScript::OnFriendListUpdated.Raise();
}

void AlertPopup::showInvitationRecieved() { Show(false, true, false); }

void AlertPopup::showCustomBigAlert(const std::string& alertMessage) {
  Show(false, false, true);
  if (MessageText) MessageText->text = alertMessage;
}

void AlertPopup::showMyIDAlert() { showCustomBigAlert("My ID : " + SocialIds::playFabId); }

void AlertPopup::AcceptFriendRequest() {
  if (requestingPlayerId.empty()) {
    Debug::LogWarning("AlertPopup: ACCEPT on an alert that shows no friend request; nothing sent");
    return;
  }
  // Without a push component nothing is sent and nothing is logged.
  if (FireBasePushNotif* push = FireBasePushNotif::instance.get())
    push->AcceptFriendRequest(requestingPlayerId, push->playFabId);
}

void AlertPopup::InvokeOnChallengeAccept() {
  for (const Ref<Button>& b : buttonsToInvokeOnChallengeAccept)
    if (b) b->onClick.Invoke();
}

}  // namespace ra::game
