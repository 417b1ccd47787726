#pragma once
// AlertPopup: the one dialog through which the social features speak to the player, a message
// and three groups of buttons shown by the kind of alert: a friend alert offers its accept
// buttons and the close button, a custom alert only the close button, an invitation only its
// own buttons (no close button: the player answers it). Showing or hiding a button is activating or
// deactivating its object.

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ra::game {

class AlertPopup : public Behaviour {
 public:
  Ref<Text> MessageText;
  std::vector<Ref<Button>> FriendAddedButtons;
  std::vector<Ref<Button>> InvitationRecievedButtons;
  Ref<Button> AlertCloseButton;
  // Their click actions run, in order, when an invitation is accepted.
  std::vector<Ref<Button>> buttonsToInvokeOnChallengeAccept;

  // The backend id of the player whose friend request the alert shows, set with its message:
  // ACCEPT accepts that player, whoever wrote FireBasePushNotif::OtherPlayerID since.
  std::string requestingPlayerId;

  // The two leave MessageText to the caller. showFriendAdded also has the friends list fetched.
  void showFriendAdded();
  void showInvitationRecieved();
  void showCustomBigAlert(const std::string& alertMessage);
  void showMyIDAlert();

  // Accepts requestingPlayerId's request; nothing when the alert shows no request.
  void AcceptFriendRequest();
  void InvokeOnChallengeAccept();
  void AcceptPartyInvite() {}
  void AcceptGameRequest() {}

 private:
  void Show(bool friendButtons, bool invitationButtons, bool closeButton);
};

}  // namespace ra::game
