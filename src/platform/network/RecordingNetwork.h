#pragma once
// RecordingNetwork: a NetworkClient that sends nothing and records every remote call, for tests
// of the multiplayer branches. Ownership follows the room's id scheme: a view is this game's
// when its id divided by 1000 is `localActor`.

#include <string>
#include <vector>

#include "platform/network/NetworkClient.h"

namespace ra {

class RecordingNetwork : public NetworkClient {
 public:
  struct Sent {
    int viewID;
    std::string method;
    RpcTarget target;
    std::vector<NetworkValue> args;
  };

  int localActor = 1;
  bool master = true;
  std::vector<Sent> sent;

  bool IsMine(int viewID) const override { return viewID / 1000 == localActor; }
  bool isMasterClient() const override { return master; }
  void SendRpc(int viewID, const std::string& method, RpcTarget target,
               std::vector<NetworkValue> args) override {
    sent.push_back({viewID, method, target, std::move(args)});
  }
};

}  // namespace ra
