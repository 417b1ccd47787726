/*
 * Looks up the installed client through the current engine and routes ownership questions and
 * remote calls to it, with a fallback for offline play.
 */
#include "platform/network/NetworkView.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Strings.h"

namespace ra {

NetworkClient* NetworkClient::Find() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<NetworkClient>() : nullptr;
}

bool NetworkView::isMine() const {
  NetworkClient* client = NetworkClient::Find();
  // Offline, true lets owner-only code run.
  return client ? client->IsMine(viewID) : true;
}

void NetworkView::RPC(const std::string& method, RpcTarget target, std::vector<NetworkValue> args) {
  NetworkClient* client = NetworkClient::Find();
  if (!client) {
    Debug::LogWarning(Str("NetworkView ", viewID, " on '", name(), "': no network client, \"",
                          method, "\" not sent (install one before a multiplayer match)"));
    // The call isn't run locally either, whatever the target.
    return;
  }
  client->SendRpc(viewID, method, target, std::move(args));
}

}  // namespace ra
