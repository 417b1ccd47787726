#pragma once
// PhotonConnect: the game's link to the room service. It connects when the game starts and
// offers three ways into a two-player room: a random one (any open listed room, or a new
// listed one when none is free), a private room with a random numeric code the player passes
// on, and a room joined by its code (typed, or from a party invitation). When a room holds two
// players the joining game raises OnRoomFill; both games close the room, exchange profiles and
// count down 3 seconds before the match starts. The other player leaving a running round gives
// this player the win. Every step shows on the feedback line (LogFeedback), cleared 3 seconds
// after its last message; the line also goes to the debug log, one message a line. What the
// player must not miss shows big in the middle as well (ShowNotice).
//
// Each room creation asks for a name of its own, and one the server refuses as taken is tried
// again under another. An opponent who goes during the countdown calls the match off. A lost
// room server ends the round without a result, brings the menus back from the online screens
// (anything else the player is at, a level against the computer or the garage, stays, with
// the notice over it) and is tried again in the background, 1 s after the loss and then twice
// as long each time, up to 30 s.
//
// In a run signed in to services that keep a room directory, a room request first asks it
// which room server to go to (off the frame: the services' client answers during a later
// frame), moves the connection there with the directory's connect ticket, and makes the
// request once that server's master is reached. A random join there that finds no room is
// tried again for half a second when the directory says a player waits there; a server that
// never answers is asked for once more. Services without a directory, or a run without them,
// keep to the build's room server, as does the reconnection after a lost server; when the
// build's server itself does not answer, the game waits on one the directory names instead.
//
// One component in the main scene that survives scene loads, reached through _instance; a copy
// from a reloaded scene hands the first its references and removes itself. It publishes RoomSeam
// for the match and result panel below it. Without a room client in the engine (tests of other
// parts) every request is logged and nothing connects.

#include <optional>
#include <string>
#include <vector>

#include "game/seams/RoomSeam.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/network/NetworkCallbacks.h"
#include "platform/services/BackendClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ra::game {

class PhotonConnect : public Behaviour, public NetworkCallbacks, public RoomSeam {
 public:
  static constexpr int kSendRate = 40;          // packets and stream writes per second
  static constexpr float kFeedbackSeconds = 3;  // the feedback line clears after its last line
  static constexpr int kCountdown = 3;          // seconds from the room-full event to the match
  static constexpr int kLowestCode = 100, kHighestCode = 99999;  // private room codes
  // A creation the server refuses for a name in use is tried again with another name, this
  // many times in all.
  static constexpr int kCreateTries = 5;
  // A lost connection to the room server is tried again after this many seconds, doubling at
  // each failed try up to kMostReconnectSeconds.
  static constexpr float kFirstReconnectSeconds = 1, kMostReconnectSeconds = 30;
  // A random join where the directory says a player waits is tried again this often while
  // that player's room may still be on its way.
  static constexpr float kRandomRetrySeconds = 0.1f;
  // Directory answers for one request: one more after a server that never answered, which
  // by then has left the directory.
  static constexpr int kPlacements = 2;

  static inline Ref<PhotonConnect> _instance;
  // Raised on the game whose joining filled its room, and when a room is left by this player
  // or the other. Each holds one handler that does nothing, so a raise never finds it empty.
  static inline Event<> OnPhotonJoinedRoom = Event<>::WithEmptyHandler();
  static inline Event<> OnPhotonLeftRoom = Event<>::WithEmptyHandler();
  // Each second of the countdown before an online match, with the seconds left (3, 2, 1).
  static inline Event<int> OnCountdownTick;

  // --- scene settings ------------------------------------------------------------------------
  Ref<Text> LogText;                       // the feedback line
  Ref<Button> MultiplayerButton;           // random room; usable once on the master server
  Ref<Text> roomID;                        // "Room ID :" and the code of a private room created
  Ref<GameObject> vsPanel;                 // shown when both players are in the room, and
                                           // while this player waits in its private room
  std::vector<Ref<GameObject>> toDisable;  // hidden then (the menus)
  Ref<Text> OtherPlayerLevelPos;           // the opponent's level line on the versus panel
  Ref<Button> InviteFriendButton;          // the versus panel's invite button
  // The versus panel's controls while this player waits alone in its private room: the invite
  // button among them, the room-code share and the leave.
  Ref<GameObject> waitingForFriend;
  // "Searching…" with its CANCEL, shown from ONLINE until the room fills.
  Ref<GameObject> searchingPanel;
  // The countdown's 3, 2, 1, big in the middle of the screen (the feedback line keeps its
  // texts), and the notice there for what the player must not miss (the opponent left, a
  // rematch asked or accepted, the connection lost), each cleared kFeedbackSeconds later.
  Ref<Text> countdownText;
  Ref<Text> noticeText;
  // LEAVE during an online round (the opponent gets the win, as with any leave); the result
  // views have their own.
  Ref<GameObject> roundLeaveButton;

  // --- runtime state -------------------------------------------------------------------------
  // A create or join by code is pending.
  bool joinedSpecificRoom = false;
  // The code of the last join by code, joined once the master server is reached.
  std::string roomNameBeforeConnect;
  // The current opponent is already a friend (written by the match when their id arrives).
  bool isOtherPlayerInFriendsList = false;
  // A connect ticket is being fetched; the connection follows it.
  bool fetchingTicket = false;
  // Rooms this run has asked to create: a public room's name is the random seed moved on by
  // this count, so each creation asks for a name of its own.
  int roomsCreated = 0;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void JoinRandomRoom();
  // A listed room named by the random seed, for a random join that found none.
  void CreateRoom();
  void CreateSpecificRoom();
  // The join panel's button, with the label that holds the typed code.
  void JoinSpecificRoom(Ref<Text> label);
  void JoinSpecificRoom(const std::string& name);
  // The party invitation's accept control: the room of the last invitation.
  void JoinRoomAfterChallenge();
  void LeaveRoom();
  // The searching panel's CANCEL: out of the room and back to the menus.
  void CancelSearch();
  void SetVsPanelForFriend();
  void SetVsPanelForPublic();

  // The room server went away and the connection is being tried again in the background.
  bool connectionLost() const { return connectionLost_; }

  // RoomSeam
  void LogFeedback(const std::string& text) override;
  void ShowNotice(const std::string& text) override;
  bool OtherPlayerInFriendsList() const override { return isOtherPlayerInFriendsList; }
  void SetOtherPlayerInFriendsList(bool isFriend) override {
    isOtherPlayerInFriendsList = isFriend;
  }

  // NetworkCallbacks
  void OnConnectedToMaster() override;
  void OnDisconnected(DisconnectCause cause, const std::string& reason) override;
  void OnJoinedRoom() override;
  void OnJoinRoomFailed(int code, const std::string& message) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnJoinRandomFailed(int code, const std::string& message) override;
  void OnLeftRoom() override;
  void OnPlayerLeftRoom(int actor) override;
  void OnEvent(std::uint8_t code, const std::vector<NetworkValue>& content, int sender) override;

 private:
  void RemoveLogText();
  void RemoveNotice();
  // A creation of the kind asked last (private or public) under a new name.
  void AskForRoom();
  // The menus as they are by default, the searching and countdown gone with the room.
  void BackToMenus();
  // An online round, or an online screen (searching, the versus panel, the join panel, the
  // countdown) is up: what a lost or refusing room server takes the player back to the menus
  // from. Anything else (a level against the computer, the garage, the menus themselves) needs
  // no room and stays as it is: the loss comes at a moment of the wall clock, so a screen it
  // changed would change what a seeded single-player run does next.
  bool InOnlinePlay() const;
  // The room server is gone: an online round ends and its screens give way to the menus, and
  // the connection is tried again in the background.
  void ConnectionLost(DisconnectCause cause);
  void Reconnect();
  void StopCountdown();
  void ShowRoundLeave();
  void HideRoundLeave();
  void SetRoundLeaveShown(bool shown);
  // The versus panel in place of the menus: `waitingForTheFriend` alone in a private room, else
  // with both players in the room.
  void ShowVsPanel(bool waitingForTheFriend);
  void ShowStartGameMessage();
  Coroutine Countdown();
  // Connects with the build's settings, logging when there is no client to connect. In a run
  // with the services, the connection waits for the sign-in and a connect ticket for it; a
  // run without them goes without a ticket. Nothing here waits inside a frame.
  void Connect();
  Coroutine ConnectWithTicket();
  void JoinByName(const std::string& name, bool logIt);

  using RoomRequest = BackendClient::RoomRequest;
  // In a run signed in to services that have not said they run no room directory.
  bool UsesDirectory() const;
  // Asks the directory where `request` goes (a join's code is roomNameBeforeConnect).
  void Place(RoomRequest request);
  Coroutine AskDirectory(RoomRequest request, std::string code, int serial);
  // Makes the request on the room server this game is connected to: the one the directory
  // named, once its master is reached, or the build's one.
  void MakeRequest(RoomRequest request);
  // The placement is no longer wanted: its answer, if still to come, is dropped.
  void DropPlacement();
  void RetryRandom();

  bool creatingPrivate_ = false;    // the pending creation is of a private room
  int createTries_ = 0;             // tries of the pending creation so far
  bool privateAfterLeave_ = false;  // PRIVATE ROOM was pressed in a room: create once out
  RoutineId countdown_;             // the running countdown, if any
  float reconnectSeconds_ = kFirstReconnectSeconds;
  bool connectionLost_ = false;  // the room server went away; reconnecting in the background
  bool placing_ = false;         // the directory has been asked and has not answered yet
  int placeSerial_ = 0;          // names the latest question to the directory
  int placements_ = 0;           // directory answers for the pending request so far
  // The request the directory placed, made once the server it named is reached.
  std::optional<RoomRequest> placed_;
  bool directoryOff_ = false;  // the services said they run no directory (for the whole run)
  std::string privateCode_;    // the directory's code for the private room to create
  int randomRetries_ = 0;      // random joins left before creating a room of one's own
  // The connection goes (or went) to the build's room server, not one the directory named.
  bool onBuildServer_ = true;
  // The build's room server did not answer: from then on the game waits on the server the
  // directory names (when there is a directory), the build's being only the fallback.
  bool buildServerSilent_ = false;
};

}  // namespace ra::game
