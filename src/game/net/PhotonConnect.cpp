#include "game/net/PhotonConnect.h"

#include <algorithm>
#include <utility>

#include "game/behaviours/UiManager.h"
#include "game/match/GameplayManager.h"
#include "game/net/eventOpcodes.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/OnlineServices.h"
#include "game/seams/SocialSeam.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkClient.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::game {

namespace {
NetworkClient* Client() { return NetworkClient::Find(); }
bool Connected() { return Client() && Client()->IsConnected(); }
}  // namespace

// --- lifetime ------------------------------------------------------------------------------

void PhotonConnect::Awake() {
  if (KeepFirstCopy(_instance, *this)) RoomSeam::Publish(*this, *this);
}

void PhotonConnect::OnDestroy() {
  if (ReleaseKeptCopy(_instance, *this)) RoomSeam::Withdraw(*this);
}

void PhotonConnect::OnEnable() {
  if (!IsKeptCopy(_instance, *this)) return;
  if (NetworkClient* client = Client()) client->AddCallbackTarget(this);
  // The round's LEAVE: there while a round is fought, the result's own LEAVE after it.
  MatchEvents::OnMultiplayerWin.Add(this, &PhotonConnect::HideRoundLeave);
  MatchEvents::OnMultiplayerLose.Add(this, &PhotonConnect::HideRoundLeave);
  MatchEvents::OnMultiplayerRestarted.Add(this, &PhotonConnect::ShowRoundLeave);
  MatchEvents::onGameLeave.Add(this, &PhotonConnect::HideRoundLeave);
}

void PhotonConnect::OnDisable() {
  if (NetworkClient* client = Client()) client->RemoveCallbackTarget(this);
  MatchEvents::OnMultiplayerWin.Remove(this, &PhotonConnect::HideRoundLeave);
  MatchEvents::OnMultiplayerLose.Remove(this, &PhotonConnect::HideRoundLeave);
  MatchEvents::OnMultiplayerRestarted.Remove(this, &PhotonConnect::ShowRoundLeave);
  MatchEvents::onGameLeave.Remove(this, &PhotonConnect::HideRoundLeave);
}

void PhotonConnect::Start() {
  if (!IsKeptCopy(_instance, *this)) return;
  if (MultiplayerButton) MultiplayerButton->interactable = false;
  if (Connected()) return;
  if (NetworkClient* client = Client()) {
    client->SetSendRate(kSendRate);
    client->SetSerializationRate(kSendRate);
  }
  Connect();
  LogFeedback("Connecting to Master Server...");
}

void PhotonConnect::Connect() {
  NetworkClient* client = Client();
  if (!client) {
    Debug::LogWarning(
        "PhotonConnect: no room client in the engine, so there is no online play in this run");
    return;
  }
  if (!OnlineServices::Active()) {
    Debug::Log(
        "PhotonConnect: no services in this run, so the room connection goes without a connect "
        "ticket (only an open room server lets it in)");
    client->SetTicket("");
    client->ConnectUsingSettings();
    return;
  }
  // The connection follows the ticket being fetched; a second request adds nothing.
  if (!fetchingTicket) StartCoroutine(ConnectWithTicket());
}

Coroutine PhotonConnect::ConnectWithTicket() {
  fetchingTicket = true;
  // The ticket names the signed-in player, so the sign-in comes first. Each connection gets a
  // fresh one: a ticket lasts minutes, and a reconnection may come much later.
  co_await WaitUntil{[] {
    const OnlineServices* online = OnlineServices::Find();
    return !online || online->signIn != OnlineServices::SignIn::Running;
  }};
  // A room request's placement moves the connection itself.
  if (buildServerSilent_ && UsesDirectory() && !placing_ && !placed_) {
    const BackendClient::RoomPlacement lobby =
        co_await BackendClient::PlaceInRoom(RoomRequest::Lobby);
    if (lobby.directoryOff) directoryOff_ = true;
    NetworkClient* client = Client();
    if (lobby.error.empty() && client && !placing_ && !placed_) {
      fetchingTicket = false;
      Debug::Log(
          Str("PhotonConnect: the build's room server does not answer, so this game waits "
              "on ",
              lobby.serverId, " (", lobby.host, ":", lobby.port,
              "), where the room directory sends it"));
      onBuildServer_ = false;
      client->ConnectTo(lobby.host, lobby.port, lobby.ticket);
      co_return;
    }
    if (!lobby.error.empty() && !lobby.directoryOff)
      Debug::LogWarning("PhotonConnect: the room directory names no other room server (" +
                        lobby.error + "), so the build's is tried again");
  }
  std::string ticket, problem = "the sign-in to the services failed";
  if (BackendClient::IsSignedIn()) {
    const BackendClient::TicketResult r = co_await BackendClient::GetRoomTicket();
    ticket = r.ticket;
    problem = r.error.empty() ? "the services' answer holds no ticket" : r.error;
  }
  fetchingTicket = false;
  NetworkClient* client = Client();
  // A room request's placement took the connection elsewhere meanwhile.
  if (!client || placed_ || client->IsConnected()) co_return;
  // The room server decides: an open one lets the game in, one that checks tickets refuses it,
  // which the disconnection handling logs.
  if (ticket.empty())
    Debug::LogWarning("PhotonConnect: no connect ticket for the room server (" + problem +
                      "), so the room connection goes without one");
  client->SetTicket(ticket);
  onBuildServer_ = true;
  client->ConnectUsingSettings();
}

// --- the feedback line ---------------------------------------------------------------------

void PhotonConnect::LogFeedback(const std::string& text) {
  Debug::Log(text);
  if (LogText) LogText->text = text;
  CancelInvoke(&PhotonConnect::RemoveLogText);
  Invoke(&PhotonConnect::RemoveLogText, kFeedbackSeconds);
}

void PhotonConnect::RemoveLogText() {
  if (LogText) LogText->text = "";
}

void PhotonConnect::ShowNotice(const std::string& text) {
  LogFeedback(text);
  if (!noticeText) return;
  noticeText->text = text;
  noticeText->gameObject()->SetActive(true);
  CancelInvoke(&PhotonConnect::RemoveNotice);
  Invoke(&PhotonConnect::RemoveNotice, kFeedbackSeconds);
}

void PhotonConnect::RemoveNotice() {
  if (noticeText) noticeText->gameObject()->SetActive(false);
}

// --- room requests -------------------------------------------------------------------------

void PhotonConnect::JoinRandomRoom() {
  joinedSpecificRoom = false;
  if (Connected() && Client()->InRoom()) {
    // The server would refuse it; the searching panel or the match covers the button anyway.
    LogFeedback("You are in a room already: leave it before looking for another");
    return;
  }
  if (Connected() || UsesDirectory()) {
    LogFeedback("Joining Room...");
    if (searchingPanel) {
      searchingPanel->SetActive(true);
      for (const Ref<GameObject>& g : toDisable)
        if (g) g->SetActive(false);
    }
    Place(RoomRequest::Random);
    return;
  }
  // The random room is not asked for once connected: the player presses the button again.
  LogFeedback("Connecting...");
  Connect();
}

void PhotonConnect::CreateRoom() {
  creatingPrivate_ = false;
  createTries_ = 0;
  AskForRoom();
}

void PhotonConnect::CreateSpecificRoom() {
  joinedSpecificRoom = true;
  // A private room replaces a join by code still waiting for its connection.
  roomNameBeforeConnect.clear();
  if (!Connected() && !UsesDirectory()) {
    LogFeedback("Connecting...");
    Connect();
    LogFeedback("There was an error you are not connected to our master server ");
    return;
  }
  if (Connected() && Client()->InRoom()) {
    joinedSpecificRoom = false;
    if (Client()->PlayerCount() > 1) {
      LogFeedback("You are in a match: leave it before making a private room");
      return;
    }
    // Waiting alone in a public room: out of it first, and the private room once out.
    privateAfterLeave_ = true;
    Client()->LeaveRoom();
    return;
  }
  createTries_ = 0;
  Place(RoomRequest::Private);
}

void PhotonConnect::AskForRoom() {
  if (!Connected()) return;
  ++createTries_;
  if (creatingPrivate_) {
    // The code is shown once the room exists (OnJoinedRoom): a refused one was never a room.
    // One from the directory is reserved on every server.
    std::string code = std::exchange(privateCode_, "");
    if (code.empty()) code = Str(Random::online().Range(kLowestCode, kHighestCode + 1));
    Client()->CreateRoom(code, RoomOptions{.maxPlayers = 2, .isVisible = false});
    return;
  }
  // Any random signed 32-bit number names a public room. The seed names the run's first; it
  // stays the same all run, so each later creation moves on from it by a prime step, and two
  // runs started with one seed part at the server's refusal.
  const auto name = static_cast<std::int32_t>(static_cast<std::uint32_t>(Random::seed()) +
                                              7919u * static_cast<std::uint32_t>(roomsCreated++));
  Client()->CreateRoom(Str(name), RoomOptions{.maxPlayers = 2, .isVisible = true});
}

void PhotonConnect::JoinByName(const std::string& name, bool logIt) {
  joinedSpecificRoom = true;
  roomNameBeforeConnect = name;
  // In a room the server refuses a join; it says why.
  if (UsesDirectory() && !(Connected() && Client()->InRoom())) {
    if (logIt) Debug::Log("Joining Room with ID " + name + "is the room ID");
    LogFeedback("Trying to join room :" + name);
    Place(RoomRequest::Join);
    return;
  }
  if (!Connected()) {
    LogFeedback("Connecting...");
    Connect();
    return;
  }
  if (logIt) Debug::Log("Joining Room with ID " + name + "is the room ID");
  // Sent: the code waits for no connection any more.
  roomNameBeforeConnect.clear();
  Client()->JoinRoom(name);
  LogFeedback("Trying to join room :" + name);
}

void PhotonConnect::JoinSpecificRoom(const std::string& name) { JoinByName(name, true); }

void PhotonConnect::JoinSpecificRoom(Ref<Text> label) {
  JoinByName(label ? label->text : std::string(), false);
}

void PhotonConnect::JoinRoomAfterChallenge() {
  LogFeedback("Trying to Join Room with ID:" + SocialIds::joinRoomID);
  Debug::Log("Joing room with id " + SocialIds::joinRoomID + "this id");
  JoinSpecificRoom(SocialIds::joinRoomID);
}

void PhotonConnect::LeaveRoom() {
  if (NetworkClient* client = Client()) client->LeaveRoom();
}

void PhotonConnect::CancelSearch() {
  DropPlacement();
  LeaveRoom();
  BackToMenus();
}

void PhotonConnect::BackToMenus() {
  randomRetries_ = 0;
  CancelInvoke(&PhotonConnect::RetryRandom);
  StopCountdown();
  HideRoundLeave();
  if (searchingPanel) searchingPanel->SetActive(false);
  if (UiManager* ui = UiManager::_instance.get()) ui->ResetUiToDefault();
}

bool PhotonConnect::InOnlinePlay() const {
  const GameplayManager* match = GameplayManager::instance.get();
  const UiManager* ui = UiManager::_instance.get();
  auto shown = [](const Ref<GameObject>& g) { return g && g->activeSelf(); };
  return (match && !match->SinglePlayer()) || countdown_ || shown(searchingPanel) ||
         shown(vsPanel) || (ui && shown(ui->JoinGamePanel));
}

void PhotonConnect::ShowRoundLeave() { SetRoundLeaveShown(true); }
void PhotonConnect::HideRoundLeave() { SetRoundLeaveShown(false); }

void PhotonConnect::SetRoundLeaveShown(bool shown) {
  if (roundLeaveButton) roundLeaveButton->SetActive(shown);
}

void PhotonConnect::StopCountdown() {
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = {};
  if (countdownText) countdownText->gameObject()->SetActive(false);
}

void PhotonConnect::SetVsPanelForFriend() {
  if (OtherPlayerLevelPos) OtherPlayerLevelPos->text = "Invite";
  if (InviteFriendButton) InviteFriendButton->gameObject()->SetActive(true);
}

void PhotonConnect::SetVsPanelForPublic() {
  if (OtherPlayerLevelPos) OtherPlayerLevelPos->text = " Level 1";
  if (InviteFriendButton) InviteFriendButton->gameObject()->SetActive(false);
}

// --- the room directory --------------------------------------------------------------------

bool PhotonConnect::UsesDirectory() const {
  return !directoryOff_ && Client() && OnlineServices::Active() && BackendClient::IsSignedIn();
}

void PhotonConnect::Place(RoomRequest request) {
  if (!UsesDirectory()) {
    MakeRequest(request);
    return;
  }
  placing_ = true;
  placed_.reset();
  StartCoroutine(AskDirectory(request, request == RoomRequest::Join ? roomNameBeforeConnect : "",
                              ++placeSerial_));
}

void PhotonConnect::DropPlacement() {
  ++placeSerial_;
  placing_ = false;
  placed_.reset();
  placements_ = 0;
}

Coroutine PhotonConnect::AskDirectory(RoomRequest request, std::string code, int serial) {
  const BackendClient::RoomPlacement placed = co_await BackendClient::PlaceInRoom(request, code);
  // Cancelled, overtaken by another request, or the connection was lost meanwhile.
  if (serial != placeSerial_) co_return;
  placing_ = false;
  NetworkClient* client = Client();
  if (!client) co_return;
  if (placed.directoryOff) {
    directoryOff_ = true;
    placements_ = 0;
    Debug::Log(
        "PhotonConnect: the services run no room directory, so rooms are made on the "
        "build's room server");
    // Asked again, the request takes the way of a run without a directory.
    if (!Connected()) BackToMenus();
    if (request == RoomRequest::Random)
      JoinRandomRoom();
    else if (request == RoomRequest::Private)
      CreateSpecificRoom();
    else
      JoinByName(code, false);
    co_return;
  }
  if (request == RoomRequest::Join && placed.status == 404) {
    placements_ = 0;
    // As the room server says it: no server holds a room with that code.
    OnJoinRoomFailed(static_cast<int>(protocol::FailCode::NoSuchRoom),
                     "There is no room with that code.");
    co_return;
  }
  if (request == RoomRequest::Join && placed.status == 429 && !placed.reason.empty()) {
    placements_ = 0;
    // Too many codes no room has: the directory says so as the room server would.
    OnJoinRoomFailed(static_cast<int>(protocol::FailCode::TooManyAttempts), placed.reason);
    co_return;
  }
  if (!placed.error.empty()) {
    placements_ = 0;
    joinedSpecificRoom = false;
    ShowNotice("Finding a room server failed: " + placed.error);
    BackToMenus();
    co_return;
  }
  ++placements_;
  Debug::Log(Str("PhotonConnect: the room directory sends this game to ", placed.serverId, " (",
                 placed.host, ":", placed.port, ")"));
  privateCode_ = placed.code;
  randomRetries_ =
      placed.waiting ? static_cast<int>(api::kRoomWaitingRetrySeconds / kRandomRetrySeconds) : 0;
  placed_ = request;
  // Already there: at once; else once the new connection's master is reached.
  onBuildServer_ = false;
  if (!client->ConnectTo(placed.host, placed.port, placed.ticket))
    MakeRequest(*std::exchange(placed_, std::nullopt));
}

void PhotonConnect::MakeRequest(RoomRequest request) {
  placements_ = 0;
  if (!Connected()) return;
  switch (request) {
    case RoomRequest::Random:
      Client()->JoinRandomRoom();
      break;
    case RoomRequest::Private:
      creatingPrivate_ = true;
      AskForRoom();
      break;
    case RoomRequest::Join:
      Client()->JoinRoom(roomNameBeforeConnect);
      roomNameBeforeConnect.clear();
      break;
    case RoomRequest::Lobby:
      break;  // a server to wait on: being there is all
  }
}

void PhotonConnect::RetryRandom() {
  if (Connected() && !Client()->InRoom()) Client()->JoinRandomRoom();
}

// --- the client's callbacks ----------------------------------------------------------------

void PhotonConnect::OnConnectedToMaster() {
  Debug::Log("Jouined lobby");
  // The move to the server the directory named for a room request is a step of that request,
  // not a lobby joined: the player's line goes on from "Trying to join room :" or "Joining
  // Room..." to the room. A server to wait on is the lobby itself.
  if (!placed_ || *placed_ == RoomRequest::Lobby) LogFeedback("Joined Lobby...");
  if (connectionLost_) {
    connectionLost_ = false;
    reconnectSeconds_ = kFirstReconnectSeconds;
    LogFeedback("Connected to the room server again: ONLINE is back");
  }
  if (MultiplayerButton) MultiplayerButton->interactable = true;
  if (placed_) {
    MakeRequest(*std::exchange(placed_, std::nullopt));
  } else if (joinedSpecificRoom && !roomNameBeforeConnect.empty() && !placing_) {
    // (While the directory is asked the join waits for its server.)
    Client()->JoinRoom(roomNameBeforeConnect);
    roomNameBeforeConnect.clear();
  }
  if (std::exchange(privateAfterLeave_, false)) CreateSpecificRoom();
}

void PhotonConnect::OnDisconnected(DisconnectCause cause, const std::string& reason) {
  Debug::Log(Str("OnDisconnected(", DisconnectCauseName(cause), ")"));
  if (!reason.empty()) Debug::LogWarning("PhotonConnect: the room service said: " + reason);
  privateAfterLeave_ = false;
  // A server the directory named that ended before its master was reached.
  const std::optional<RoomRequest> placed = std::exchange(placed_, std::nullopt);
  if (cause == DisconnectCause::ByClient) return;
  if (placed && cause == DisconnectCause::CannotConnect && placements_ < kPlacements) {
    LogFeedback("That room server does not answer; asking for another...");
    Place(*placed);
    return;
  }
  placements_ = 0;
  // For the rest of the run the directory names the server to wait on.
  if (cause == DisconnectCause::CannotConnect && onBuildServer_) buildServerSilent_ = true;
  if (MultiplayerButton) MultiplayerButton->interactable = false;
  if (cause == DisconnectCause::RefusedByServer) {
    // Asking again would be refused again; the player reads why, and ONLINE tries anew.
    ShowNotice("The room server refused this game: " + reason);
    if (InOnlinePlay()) BackToMenus();
    if (MultiplayerButton) MultiplayerButton->interactable = true;
    // A server the directory named: the build's own is still there to wait on.
    if (placed) Connect();
    return;
  }
  ConnectionLost(cause);
}

void PhotonConnect::ConnectionLost(DisconnectCause cause) {
  DropPlacement();
  if (!connectionLost_) {
    connectionLost_ = true;
    ShowNotice(cause == DisconnectCause::CannotConnect
                   ? "The room server does not answer; trying again in the background..."
                   : "Lost the connection to the room server; reconnecting...");
    GameplayManager* match = GameplayManager::instance.get();
    const bool online = InOnlinePlay();
    // The round cannot go on without the room: it ends here, as a leave, with no result.
    if (match && !match->SinglePlayer() &&
        (match->GeneratedRobot || match->OtherPlayerGeneratedRobot || match->isGameStarted()))
      match->LeaveGame();
    if (online) BackToMenus();
  }
  Debug::Log(Str("PhotonConnect: trying the room server again in ", reconnectSeconds_, " s"));
  CancelInvoke(&PhotonConnect::Reconnect);
  Invoke(&PhotonConnect::Reconnect, reconnectSeconds_);
  reconnectSeconds_ = std::min(reconnectSeconds_ * 2, kMostReconnectSeconds);
}

void PhotonConnect::Reconnect() {
  if (!Connected()) Connect();
}

void PhotonConnect::OnJoinRandomFailed(int, const std::string&) {
  Debug::Log("OnJoinRandomFailed");
  if (randomRetries_ > 0) {
    // The directory sent this game to a player who waits; their room may be on its way.
    --randomRetries_;
    Invoke(&PhotonConnect::RetryRandom, kRandomRetrySeconds);
    return;
  }
  LogFeedback("Join Random Room Failed no room available creating new...");
  CreateRoom();
}

void PhotonConnect::OnCreateRoomFailed(int code, const std::string& message) {
  Debug::Log(Str("Creating a room failed code :", code, " \nmessage :", message));
  if (code == static_cast<int>(protocol::FailCode::NameTaken) && createTries_ < kCreateTries) {
    LogFeedback("That room name is taken, trying another...");
    // A private room's code comes from the directory when there is one: unique everywhere.
    if (creatingPrivate_ && UsesDirectory())
      Place(RoomRequest::Private);
    else
      AskForRoom();
    return;
  }
  LogFeedback("Creating a room failed \n" + message);
  joinedSpecificRoom = false;
  BackToMenus();
}

void PhotonConnect::OnJoinedRoom() {
  Debug::Log("OnJoinedRoom");
  if (GameplayManager* match = GameplayManager::instance.get()) match->ForgetOtherPlayer();
  const int players = Client() ? Client()->PlayerCount() : 0;
  LogFeedback(Str("Room Joined Current Players = ", players));
  const bool byCode = joinedSpecificRoom;
  joinedSpecificRoom = false;
  // The code of a private room is shown once the room exists.
  if (std::exchange(creatingPrivate_, false) && roomID)
    roomID->text = "Room ID :" + Client()->roomName();
  if (players != 2) {
    // Waiting for an opponent; in a private room that is the friend the player invites or
    // gives the code to.
    if (byCode) ShowVsPanel(true);
    return;
  }
  OnPhotonJoinedRoom.Raise();
  if (UiManager* ui = UiManager::_instance.get()) ui->RemoveJoinPanel();
  // To every game of the room, this one included. Room events go reliably: the match starts
  // on this event alone, so a lost one would strand a game without its countdown.
  Client()->RaiseEvent(eventOpcodes::OnRoomFill, {}, EventReceivers::All);
}

void PhotonConnect::OnJoinRoomFailed(int code, const std::string& message) {
  Debug::Log(Str("Joining this room failed code :", code, " \nmessage :", message));
  LogFeedback("Joining room failed \n" + message);
  joinedSpecificRoom = false;
  roomNameBeforeConnect.clear();
  BackToMenus();
}

void PhotonConnect::OnLeftRoom() {
  // The code of a room this player has left is nobody's to join any more.
  if (roomID) roomID->text = "";
  StopCountdown();
  HideRoundLeave();
  OnPhotonLeftRoom.Raise();
}

void PhotonConnect::OnPlayerLeftRoom(int) {
  OnPhotonLeftRoom.Raise();
  MatchEvents::OnOpponentLeft.Raise();
  Debug::Log("Other player left the room showing win screen");
  if (_instance) _instance->ShowNotice("Other Player Left ");
  if (countdown_) {
    // The round never started: no win, no robot for nobody. The closed room is no use to
    // wait in, so back to the menus.
    LogFeedback("Other Player Left , the match is called off");
    LeaveRoom();
    BackToMenus();
    return;
  }
  GameplayManager* match = GameplayManager::instance.get();
  // A player who already lost the round, or won it, gets no win from the departure.
  if (match && match->isGameStarted() && Client() && Client()->InRoom() && !match->isMPGameLost())
    match->WinMultiplayer();
}

void PhotonConnect::OnEvent(std::uint8_t code, const std::vector<NetworkValue>&, int) {
  if (code != eventOpcodes::OnRoomFill) return;
  Client()->CloseRoom();
  if (GameplayManager* match = GameplayManager::instance.get()) {
    match->SendProfilePicToOtherPlayer();
    match->sendPlayFabIDToOtherPlayer();
  }
  ShowStartGameMessage();
}

// --- the start of a match ------------------------------------------------------------------

void PhotonConnect::ShowVsPanel(bool waitingForTheFriend) {
  if (vsPanel) vsPanel->SetActive(true);
  for (const Ref<GameObject>& g : toDisable)
    if (g) g->SetActive(false);
  // Alone in a private room the panel offers the invitation, the code's share and the leave,
  // with the invitation in the opponent's place. Once the room is full it offers none of them,
  // and the opponent's level takes that place when their profile comes.
  if (waitingForFriend) waitingForFriend->SetActive(waitingForTheFriend);
  if (waitingForTheFriend)
    SetVsPanelForFriend();
  else
    SetVsPanelForPublic();
}

void PhotonConnect::ShowStartGameMessage() {
  LogFeedback("Both Players Joined , Starting Match ...");
  if (GameplayManager* match = GameplayManager::instance.get())
    match->myGameType = GameplayManager::GameType::MULTIPLAYER;
  if (searchingPanel) searchingPanel->SetActive(false);
  ShowVsPanel(false);
  StopCountdown();
  countdown_ = StartCoroutine(Countdown());
}

Coroutine PhotonConnect::Countdown() {
  // Each game counts from its own receipt of the room event; nothing else keeps them in step.
  if (countdownText) countdownText->gameObject()->SetActive(true);
  for (int n = kCountdown; n > 0; --n) {
    LogFeedback(Str("Both Players Joined , Starting Match in ", n));
    if (countdownText) countdownText->text = Str(n);
    OnCountdownTick.Raise(n);
    co_await WaitForSeconds{1};
  }
  countdown_ = {};
  if (countdownText) countdownText->gameObject()->SetActive(false);
  ShowRoundLeave();
  if (GameplayManager* match = GameplayManager::instance.get())
    match->StartGame_Multiplayer(GameplayManager::GameType::MULTIPLAYER);
}

}  // namespace ra::game
