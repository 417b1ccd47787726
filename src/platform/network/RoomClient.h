#pragma once
// RoomClient: the game's connection to robot-arena-rooms, over ENet (wire format in
// protocol/RoomProtocol.h).
//
// Pumped once per frame by the engine (BeginFrame): it reads what arrived and delivers the
// callbacks and remote calls at once, then, when due, writes the streams of this game's views
// and sends what is queued. Nothing runs on another thread.
//
// Networked creations are built under the scene root given to SetSceneRoot (the whole scene
// when none), and views are looked up there too; several clients in one engine (tests, two
// games side by side) each keep to their own root. Leaving a room or losing the connection
// destroys the networked creations of that room here.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/network/NetworkCallbacks.h"
#include "platform/network/NetworkClient.h"
#include "platform/network/NetworkView.h"

struct _ENetHost;
struct _ENetPeer;

namespace ra {

struct NetworkSettings {
  std::string host = "127.0.0.1";
  int port = 5055;
  std::string appId;
  std::string appVersion;
  std::string ticket;  // the connect ticket from the services' sign-in; empty for an open server

  // "rooms.host", "rooms.port", "rooms.appId", "rooms.appVersion" of the build's settings. The
  // version names the messages the two games exchange, and the room server lets in only its
  // own: 2 since the master client names the round's arena, so a game of version 1, which
  // would fight in an arena of its own, is refused with the reason.
  static NetworkSettings FromConfig();
};

class RoomClient : public NetworkClient {
 public:
  explicit RoomClient(NetworkSettings settings);
  ~RoomClient() override;
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  void BeginFrame() override { Service(); }
  // Reads, delivers, and sends when due. The engine calls it every frame.
  void Service();

  void SetSceneRoot(GameObject* root) { root_ = root; }
  // The player id the server took from the ticket (or gave a guest); empty until connected.
  const std::string& playerId() const { return playerId_; }
  int masterActor() const { return master_; }

  // NetworkClient
  void SetTicket(std::string ticket) override { settings_.ticket = std::move(ticket); }
  void ConnectUsingSettings() override;
  bool ConnectTo(const std::string& host, int port, std::string ticket) override;
  void Disconnect() override;
  bool IsConnected() const override { return state_ == State::OnMaster || state_ == State::InRoom; }
  void SetSendRate(int perSecond) override;
  void SetSerializationRate(int perSecond) override;
  void AddCallbackTarget(NetworkCallbacks* target) override;
  void RemoveCallbackTarget(NetworkCallbacks* target) override;
  void JoinRandomRoom() override;
  void CreateRoom(const std::string& name, const RoomOptions& options) override;
  void JoinRoom(const std::string& name) override;
  void LeaveRoom() override;
  void CloseRoom() override;
  void RaiseEvent(std::uint8_t code, std::vector<NetworkValue> content,
                  EventReceivers receivers) override;
  bool InRoom() const override { return state_ == State::InRoom; }
  const std::string& roomName() const override { return roomName_; }
  int PlayerCount() const override { return InRoom() ? static_cast<int>(actors_.size()) : 0; }
  bool RoomIsOpen() const override { return InRoom() && open_; }
  int LocalActor() const override { return InRoom() ? actor_ : 0; }
  bool isMasterClient() const override { return InRoom() && actor_ == master_; }
  bool IsMine(int viewID) const override;
  void SendRpc(int viewID, const std::string& method, RpcTarget target,
               std::vector<NetworkValue> args) override;
  void AllocateViewID(std::function<void(int viewID)> done) override;
  void InstantiateOnNetwork(const std::string& prefab, Vector3 position, Quaternion rotation,
                            int group) override;
  void DestroyOnNetwork(int viewID) override;

 private:
  using Clock = std::chrono::steady_clock;
  enum class State { Disconnected, Connecting, Greeting, OnMaster, InRoom };

  // The room server's host name being looked up off the frame thread.
  struct Lookup {
    std::mutex mutex;
    bool done = false, ok = false;
    std::uint32_t host = 0;  // IPv4, network byte order
  };
  // Opens the connection to the settings' server, looking its name up first when it is one.
  void Start();
  // Connects to the room server at `host` (IPv4, network byte order) and the settings' port:
  // the UDP socket and the peer.
  void Open(std::uint32_t host);
  // Opens the connection once the host's lookup has answered (or says it failed).
  void FinishLookup();
  void Queue(const protocol::ClientMessage& message);
  void Flush();
  void OnPacket(const std::uint8_t* data, std::size_t size);
  void OnDisconnectEvent(std::uint32_t data);
  // Forgets the connection and its room: the socket goes, the state is Disconnected.
  void Close();
  void Handle(const protocol::ServerMessage& message);
  void OnRpc(const protocol::Rpc& rpc);
  void OnCreated(const protocol::Created& created);
  void OnStream(const protocol::Stream& stream);
  void WriteStreams();
  void ClearRoom();
  // The view with this id under the scene root, or null.
  NetworkView* FindView(int viewID);
  // Calls `call` on every registered target, tolerating targets removed meanwhile.
  void Deliver(const std::function<void(NetworkCallbacks&)>& call);
  bool RequireRoom(const char* operation) const;

  // The server of the current (or last) connection: the build's one (home_) or the one the
  // room directory named last.
  NetworkSettings settings_;
  struct {
    std::string host;
    int port;
  } home_;
  std::shared_ptr<Lookup> lookup_;  // while a host name is looked up
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  State state_ = State::Disconnected;
  Clock::time_point connectingSince_{};
  // The connection could not even begin (its host did not resolve, no socket): the next
  // Service says so as CannotConnect, out of the call that asked for the connection. Without
  // it the caller heard nothing and waited for ever, off the server it had left.
  bool cannotOpen_ = false;
  bool leaving_ = false;
  bool disconnectAsked_ = false;
  std::string refusal_;
  std::string playerId_;
  std::vector<NetworkCallbacks*> targets_;

  std::string roomName_;
  int actor_ = 0;
  int master_ = 0;
  bool open_ = false;
  std::set<int> actors_;

  struct Outgoing {
    std::vector<std::uint8_t> bytes;
    bool stream;
  };
  std::vector<Outgoing> outbox_;
  Clock::duration sendInterval_ = std::chrono::milliseconds(50);
  Clock::duration serializeInterval_ = std::chrono::milliseconds(100);
  Clock::time_point nextSend_{};
  Clock::time_point nextSerialize_{};
  std::uint32_t streamSeq_ = 0;
  std::unordered_map<int, std::uint32_t> lastStreamIn_;

  std::deque<std::function<void(int)>> viewIdWaiters_;
  Ref<GameObject> root_;
  std::vector<Ref<GameObject>> created_;  // networked creations of the current room
  std::unordered_map<int, Ref<NetworkView>> viewCache_;
};

}  // namespace ra
