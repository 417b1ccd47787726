#pragma once
// The autoplay bot's social hand (--autoplay --social --befriend ID): once the game is signed
// in it sends one friend request to ID, accepts every friend request and party invitation that
// arrives, and shows the friends list whenever it changes (for a frame: the panel covers the
// controls the autoplay bot presses), logging each row. With --multiplayer it invites ID into
// the private room it waits in, through the buttons a player presses (the versus panel's
// INVITE, the friend's row, the popup's INVITE). Like the bot it is an engine system, so a
// two-profile headless run shows the whole social loop in the two logs.

#include <string>

#include "platform/engine/EngineSystem.h"

namespace ra {
class Engine;
}
namespace ra::game {
class FriendListScript;
}

namespace ra::app {

class SocialBot : public EngineSystem {
 public:
  static SocialBot& Install(Engine& engine, std::string befriend);

  void BeginFrame() override;

 private:
  // One step of the invitation a frame, once the versus panel offers it.
  void InviteThroughTheButtons(game::FriendListScript& list);

  std::string befriend_;
  bool requested_ = false;
  bool invited_ = false;
  std::string accepted_;      // the requester accepted last
  std::string roomJoined_;    // the invitation's room taken last
  std::string shownFriends_;  // the rows last logged
  bool hideList_ = false;     // the list was shown to log it: slide it out again
};

}  // namespace ra::app
