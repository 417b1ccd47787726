#pragma once
// MultiplayerMatch: the multiplayer half of the match manager. Once a room holds two players
// and the countdown has run, each game builds its own robot and a copy of the opponent's, each
// with its network view, through the match view's remote calls:
//
//   master client                              other player
//   StartGame_Multiplayer: own robot at
//   "PlayerPos", a view id from the service,
//   "CreateMyRobotOnNetwork"(parts, id)  --->  CreateMyRobotOnNetwork: the copy at "PlayerPos",
//                                              then StartGame_Client: own robot at "OtherPos"
//   CreateMyRobotOnNetwork: the copy at   <---  with view 2001, "CreateMyRobotOnNetwork"(parts,
//   "OtherPos"; OnGameStarted                  2001); OnGameStarted
//
// It also exchanges the profiles (social user id, first name, level, backend id), runs the
// rematch handshake and the leave, sends the friend request and copies the player's id. Owns
// the opponent's copy, the own robot's view, the rematch requests and the opponent's picture
// (the match manager shows them under their names); the player's own robot is the waves'. The
// room connection and the social features above the match are reached through RoomSeam and
// SocialSeam.

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/network/NetworkView.h"

namespace ra {
class Sprite;
class Texture2D;
class Transform;
}  // namespace ra

namespace ra::game {

class GameplayManager;

class MultiplayerMatch {
 public:
  static constexpr int kOtherPlayersView = 2001;  // the second player's robot, always

  explicit MultiplayerMatch(GameplayManager& match) : match_(match) {}
  MultiplayerMatch(const MultiplayerMatch&) = delete;
  MultiplayerMatch& operator=(const MultiplayerMatch&) = delete;

  // This game's copy of the opponent's robot.
  const Ref<GameObject>& copy() const { return copy_; }
  // The master client's own robot's view, on the master client.
  const Ref<NetworkView>& robotView() const { return robotView_; }
  const bool& myRematchRequested() const { return myRematchRequested_; }
  const bool& otherRematchRequested() const { return otherRematchRequested_; }
  // The opponent's picture as last received, and whose it is (or is to be).
  const std::shared_ptr<Sprite>& otherPicture() const { return otherPicture_; }
  const std::string& otherSocialId() const { return otherSocialId_; }
  // The opponent's backend id, as their game sent it: ADD FRIEND asks them, whoever wrote
  // FireBasePushNotif::OtherPlayerID since (a friend request pushed during the round does).
  const std::string& otherBackendId() const { return otherBackendId_; }

  // A profile picture: a sprite over the whole texture, its pivot at the corner.
  static std::shared_ptr<Sprite> PictureSprite(std::shared_ptr<Texture2D> texture);

  void SendProfile();
  void SendBackendId();
  void ReceiveProfile(const std::string& userID, const std::string& name, const std::string& level);
  // A new room: the versus panel's opponent side back to the default picture and no name, and
  // a picture of the last opponent still on its way is dropped when it comes.
  void ForgetOpponent();
  void ReceiveBackendId(const std::string& id);
  void Start();
  // The master client's arena for the round, by template name: built here before this game's
  // robot. A name this game has no template for ends the match here: no fight elsewhere.
  void ReceiveArena(const std::string& name);
  void ReceiveRobot(int body, int weapon, int wheel, int id);
  void StartClient();
  void RequestRematch();
  void ReceiveRematchRequest();
  void Restart();
  // The multiplayer part of leaving: the room, the opponent's copy, onUserLeftRoom.
  void Leave();
  // Whether a row of the match manager's FriendList holds the friend with backend id `id`.
  static bool FriendExistsAlready(const GameplayManager& match, const std::string& id);

 private:
  // Step 1 of both starts and of a rematch: results cleared, the level not failed, the round's
  // diamond total back to 0, the joystick shown.
  void ResetRound();
  // Steps of both starts once this game builds its own robot: menus hidden, computer robots
  // and the last own robot gone, the round running.
  void ClearArenaForRound();
  // The player's own robot from the saved selections at the playing arena's `spawn`.
  GameObject* BuildOwnRobot(const char* spawn);
  // A view, the two synchronisation components and the observed list on `robot`.
  void MakeNetworked(GameObject* robot, int viewID, bool teleport);
  void SendRobot(int viewID);

  GameplayManager& match_;
  Ref<GameObject> copy_;
  Ref<NetworkView> robotView_;
  bool myRematchRequested_ = false;
  bool otherRematchRequested_ = false;
  std::shared_ptr<Sprite> otherPicture_;
  std::string otherSocialId_;
  std::string otherBackendId_;
};

}  // namespace ra::game
