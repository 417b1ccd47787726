#pragma once
// NetworkClient: the room client as the game's components see it. The online-play client
// implements it; until then (and in single player) no client is installed and nothing is sent.
// A client is an engine system (it pumps its connection in BeginFrame), so components reach it
// through Engine::Current().GetSystem<NetworkClient>() — NetworkClient::Find() below.
//
// Remote calls travel by method name, matched exactly in the receiving game, on the view with
// the same id there. Who runs a call follows its target:
//   Others        every other player of the room; not the sender
//   All           the sender at once, then the others
//   AllViaServer  every player including the sender, in the server's order
//   MasterClient  the room's master client; at once when the sender is the master client
// Running the sender's own share of All and MasterClient is the client's job too, so a
// component sends and never calls its own handler beside the send.

#include <string>
#include <variant>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace ra {

class NetworkView;

enum class RpcTarget { Others, All, AllViaServer, MasterClient };

// One argument of a remote call or one value of an observed stream.
using NetworkValue = std::variant<bool, int, float, std::string>;

class NetworkClient : public EngineSystem {
 public:
  // The client of the running engine, or null when none is installed (offline play).
  static NetworkClient* Find();

  // True when the view with this id is owned by this game (its stream is written here).
  virtual bool IsMine(int viewID) const = 0;
  // True when this game is the room's master client (its authority over shared objects).
  virtual bool isMasterClient() const = 0;
  // Sends `method` with `args` to the target's players on the view of `viewID`.
  virtual void SendRpc(int viewID, const std::string& method, RpcTarget target,
                       std::vector<NetworkValue> args) = 0;
};

}  // namespace ra
