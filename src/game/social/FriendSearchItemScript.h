#pragma once
// FriendSearchItemScript: the result of a friend search, with the found player's name, id and
// picture and the button that sends them a friend request. A player already in the friends
// list as last shown is marked "Already Friends" and the button is off. Each press sends
// another request, whose outcome the menus' feedback line gives once the services answered.

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

class FriendSearchItemScript : public Behaviour {
 public:
  std::string Namestring, PlayfabIDstring, facebookID;
  Ref<Text> NamePlace, IDPlace;
  Ref<Text> FriendExistsText;
  Ref<Image> myProfilePicture;
  Ref<Button> SendRequestButton;

  void Start() override;
  void SendFriendRequest();
};

}  // namespace ra::game
