#pragma once
// NetworkCallbacks: what the room client tells the game. A component registers itself while it
// is enabled (NetworkClient::AddCallbackTarget) and overrides only what it reacts to. Every
// callback runs on the main thread while the engine pumps the client, at the start of a frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/network/protocol/RoomProtocol.h"

namespace ra {

enum class DisconnectCause {
  CannotConnect,    // the server never answered
  RefusedByServer,  // another application or version, or a bad connect ticket: see the reason
  TimedOut,         // the connection went quiet for 5 seconds
  ByServer,         // the server ended the connection (shut down)
  ByClient,         // this game asked (NetworkClient::Disconnect)
};
// The cause's name as the debug log prints it ("TimedOut").
const char* DisconnectCauseName(DisconnectCause cause);

class NetworkCallbacks {
 public:
  virtual ~NetworkCallbacks() = default;

  // On the master server: after connecting, and again after leaving a room.
  virtual void OnConnectedToMaster() {}
  // `reason` is the server's text for RefusedByServer, else empty.
  virtual void OnDisconnected(DisconnectCause /*cause*/, const std::string& /*reason*/) {}

  virtual void OnJoinedRoom() {}
  // The codes are protocol::FailCode's; the messages are plain English for the player.
  virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(int /*actor*/) {}
  virtual void OnPlayerLeftRoom(int /*actor*/) {}
  virtual void OnMasterClientSwitched(int /*newMasterActor*/) {}

  // A room event raised by `sender` (an actor number; this game's own for receivers All).
  virtual void OnEvent(std::uint8_t /*code*/, const std::vector<NetworkValue>& /*content*/,
                       int /*sender*/) {}
};

}  // namespace ra
