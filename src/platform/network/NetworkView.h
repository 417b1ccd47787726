#pragma once
// NetworkView: an object's identity in a room. The view id is the same number in both games;
// the owner's player number is the id divided by 1000, and only the owner writes the object's
// observed stream (see NetworkClient.h for remote-call targets).
//
// The stream: at the serialization rate the owner's client has each observed component (a
// NetworkObserved, NetworkStream.h) write its values, in list order; the other games read them
// in the same order.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/network/NetworkClient.h"

namespace ra {

class NetworkView : public Component {
 public:
  int viewID = 0;
  // Components that implement NetworkObserved; others are skipped.
  std::vector<Ref<Component>> observed;

  // Owned by this game. With no client installed (offline play) every view is this game's.
  bool isMine() const;
  // Sends a remote call through the installed client; with none it is logged and dropped.
  void RPC(const std::string& method, RpcTarget target, std::vector<NetworkValue> args = {});
};

}  // namespace ra
