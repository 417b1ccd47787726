#pragma once
// RoomSeam: what the match and the result panel ask of the room connection above them
// (PhotonConnect, which implements and publishes it): the feedback line through which the
// online features speak to the player, and whether the current opponent is already a friend.
// With no room connection (single player, tests of the match) the line goes to the debug log
// and the opponent is no friend.

#include <string>

#include "game/seams/Published.h"
#include "platform/engine/Debug.h"

namespace ra::game {

class RoomSeam : public Published<RoomSeam> {
 public:
  // Shows `text` on the feedback line for 3 seconds.
  virtual void LogFeedback(const std::string& text) = 0;
  // Shows `text` on the feedback line and, for 3 seconds, big in the middle of the screen,
  // where the player looks during a round.
  virtual void ShowNotice(const std::string& text) = 0;
  virtual bool OtherPlayerInFriendsList() const = 0;
  virtual void SetOtherPlayerInFriendsList(bool isFriend) = 0;

  static void Feedback(const std::string& text) {
    if (RoomSeam* room = Current())
      room->LogFeedback(text);
    else
      Debug::Log(text);
  }
  static void Notice(const std::string& text) {
    if (RoomSeam* room = Current())
      room->ShowNotice(text);
    else
      Debug::Log(text);
  }
  static bool OpponentIsFriend() { return Current() && Current()->OtherPlayerInFriendsList(); }

 protected:
  ~RoomSeam() = default;
};

}  // namespace ra::game
