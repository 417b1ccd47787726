#pragma once
// SocialSeam: what the match and the room connection ask of the social features above them
// (sign-in, push messages, friends), which implement and publish it once they exist. Without
// them the player has no social sign-in: no user id, no pictures, and a friend request is only
// logged.
//
// SocialIds are the ids that travel between the social features; the push component derives
// from it, so the game names them FireBasePushNotif::playFabId and so on, while the match reads
// SocialIds::playFabId. Empty until a backend sign-in (or a push) fills them.

#include <functional>
#include <memory>
#include <string>

#include "game/seams/Published.h"
#include "platform/engine/Debug.h"

namespace ra {
class Texture2D;
}

namespace ra::game {

struct SocialIds {
  static inline std::string playFabId;      // the player's own backend id
  static inline std::string OtherPlayerID;  // the other player of the last request or match
  static inline std::string joinRoomID;     // the room of the last party invitation
};

class SocialSeam : public Published<SocialSeam> {
 public:
  // The social network's user id of the current sign-in; empty when signed out.
  virtual std::string SignedInUserId() const = 0;
  // The user's picture ("<user id>/picture?type=med"); `done` gets null when it fails.
  virtual void FetchPicture(const std::string& userId,
                            std::function<void(std::shared_ptr<Texture2D>)> done) = 0;
  virtual void SendFriendRequestToOtherPlayer(const std::string& otherPlayerPlayfabID,
                                              const std::string& myPlayFabID) = 0;

  static std::string UserId() { return Current() ? Current()->SignedInUserId() : std::string(); }

 protected:
  ~SocialSeam() = default;
};

// A row of the friends list: the friend's backend id, for the already-a-friend test. The
// friends list's row component implements it.
class FriendRow {
 public:
  virtual std::string FriendPlayFabId() const = 0;

 protected:
  ~FriendRow() = default;
};

}  // namespace ra::game
