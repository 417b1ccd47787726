#pragma once
// RecordingNetwork: a NetworkClient that sends nothing and records every remote call, for tests
// of the multiplayer branches of components that only send remote calls. It stands in a room
// named `room` of `players` players as actor `localActor`; room operations are not modelled (the
// room client's own tests run the real server). Ownership follows the room's id scheme: a view is
// this game's when its id divided by 1000 is `localActor`.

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
  int players = 2;
  std::string room = "Room";
  bool master = true;
  std::vector<Sent> sent;

  bool IsMine(int viewID) const override { return viewID / 1000 == localActor; }
  bool isMasterClient() const override { return master; }
  void SendRpc(int viewID, const std::string& method, RpcTarget target,
               std::vector<NetworkValue> args) override {
    sent.push_back({viewID, method, target, std::move(args)});
  }

  void SetTicket(std::string) override {}
  void ConnectUsingSettings() override {}
  bool ConnectTo(const std::string&, int, std::string) override { return false; }
  void Disconnect() override {}
  bool IsConnected() const override { return true; }
  void SetSendRate(int) override {}
  void SetSerializationRate(int) override {}
  void AddCallbackTarget(NetworkCallbacks*) override {}
  void RemoveCallbackTarget(NetworkCallbacks*) override {}
  void JoinRandomRoom() override {}
  void CreateRoom(const std::string&, const RoomOptions&) override {}
  void JoinRoom(const std::string&) override {}
  void LeaveRoom() override {}
  void CloseRoom() override {}
  void RaiseEvent(std::uint8_t, std::vector<NetworkValue>, EventReceivers) override {}
  bool InRoom() const override { return true; }
  const std::string& roomName() const override { return room; }
  int PlayerCount() const override { return players; }
  bool RoomIsOpen() const override { return false; }
  int LocalActor() const override { return localActor; }
  void AllocateViewID(std::function<void(int)> done) override { done(localActor * 1000 + 1); }
  void InstantiateOnNetwork(const std::string&, Vector3, Quaternion, int) override {}
  void DestroyOnNetwork(int) override {}
};

}  // namespace ra
