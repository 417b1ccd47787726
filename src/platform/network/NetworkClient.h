#pragma once
// NetworkClient: the room client as the game's components see it. RoomClient is the real one;
// in single player none is installed and nothing is sent. A client is an engine system (it
// pumps its connection in BeginFrame, so callbacks and messages arrive on the main thread at
// the start of a frame); components reach it through NetworkClient::Find().
//
// A game connects (ConnectUsingSettings) and is then on the master server, from where it
// creates, joins or randomly joins a room. In a room it has an actor number; the master client
// is the lowest actor present. Remote calls travel by method name, matched exactly in the
// receiving game on the view with the same id there, and run only when the game allowed the
// method (NetworkCallables). Who runs a call follows its RpcTarget (RoomProtocol.h); running
// the sender's own share of All and MasterClient is the client's job too, so a component sends
// and never calls its own handler beside the send.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector.h"
#include "platform/network/protocol/RoomProtocol.h"

namespace ra {

class NetworkCallbacks;
class NetworkView;

struct RoomOptions {
  int maxPlayers = 2;
  bool isVisible = true;  // found by random joins; otherwise joinable by name only
};

class NetworkClient : public EngineSystem {
 public:
  // The client of the running engine, or null when none is installed (offline play).
  static NetworkClient* Find();

  // --- connection ---
  // The connect ticket the next connection presents (the services sign it for the signed-in
  // player); empty to go without one, which only an open room server lets in.
  virtual void SetTicket(std::string ticket) = 0;
  // Connects to the build's room server; does nothing while connecting or connected. An
  // attempt that cannot even begin (a host name that does not resolve) ends, as one the
  // server never answers, in OnDisconnected(CannotConnect) during a later frame.
  virtual void ConnectUsingSettings() = 0;
  // Connects to the room server at `host`:`port` with `ticket`, the one the services' room
  // directory names for a room request, and returns true: a connection to another server is
  // dropped at once, with no callback (this game asked), and OnConnectedToMaster follows as
  // after ConnectUsingSettings. Returns false, changing nothing, when this game is connected
  // to that server already.
  virtual bool ConnectTo(const std::string& host, int port, std::string ticket) = 0;
  virtual void Disconnect() = 0;
  // On the master server or in a room.
  virtual bool IsConnected() const = 0;
  // How often queued messages go out, and how often owned views write their streams, per second.
  virtual void SetSendRate(int perSecond) = 0;
  virtual void SetSerializationRate(int perSecond) = 0;
  // Registered targets get every callback until removed; adding twice registers once.
  virtual void AddCallbackTarget(NetworkCallbacks* target) = 0;
  virtual void RemoveCallbackTarget(NetworkCallbacks* target) = 0;

  // --- rooms (answered by callbacks) ---
  virtual void JoinRandomRoom() = 0;
  virtual void CreateRoom(const std::string& name, const RoomOptions& options) = 0;
  virtual void JoinRoom(const std::string& name) = 0;
  virtual void LeaveRoom() = 0;
  // No one else may join the current room. Only the master client's request closes it.
  virtual void CloseRoom() = 0;
  virtual void RaiseEvent(std::uint8_t code, std::vector<NetworkValue> content,
                          EventReceivers receivers) = 0;
  virtual bool InRoom() const = 0;
  // The current room's name, the code another player joins it by; empty outside a room.
  virtual const std::string& roomName() const = 0;
  // The current room's players, and whether it takes new ones; 0 and false outside a room.
  virtual int PlayerCount() const = 0;
  virtual bool RoomIsOpen() const = 0;
  // This game's actor number in the room; 0 outside one.
  virtual int LocalActor() const = 0;
  // True when this game is the room's master client (its authority over shared objects).
  virtual bool isMasterClient() const = 0;

  // --- views ---
  // True when the view with this id is owned by this game (its stream is written here). Views
  // under 1000 belong to the room and count as the master client's.
  virtual bool IsMine(int viewID) const = 0;
  // Sends `method` with `args` to the target's players on the view of `viewID`.
  virtual void SendRpc(int viewID, const std::string& method, RpcTarget target,
                       std::vector<NetworkValue> args) = 0;
  // Asks the server for a fresh view id of this game's range; `done` gets it during a later
  // pump (0 when the range is used up).
  virtual void AllocateViewID(std::function<void(int viewID)> done) = 0;
  // Networked creation: every game in the room, this one included, builds the template `prefab`
  // with a view owned by this game, when the server's answer comes back.
  virtual void InstantiateOnNetwork(const std::string& prefab, Vector3 position,
                                    Quaternion rotation, int group) = 0;
  // Networked removal of one of this game's networked creations, in every game.
  virtual void DestroyOnNetwork(int viewID) = 0;
};

}  // namespace ra
