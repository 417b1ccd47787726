#pragma once
// RoomServer: robot-arena-rooms' ENet host, its connections and rooms, on one thread.
//
// Every packet is decoded and checked before anything else happens; what does not check out is
// dropped, counted by reason and logged (one line per reason per 10 seconds), and never reaches
// another peer. A connection must say Hello (application id, version, connect ticket) before
// anything else, within 5 seconds.
//
// Sections: options and lifetime · connections · room operations · messages in rooms ·
// sending · drops and metrics.

#include <enet/enet.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Room.h"
#include "platform/network/protocol/RoomProtocol.h"

namespace ra::rooms {

struct RoomServerOptions {
  std::string address = "0.0.0.0";  // IPv4; main() has checked it
  std::uint16_t port = 5055;        // 0: any free port (see RoomServer::port())
  std::string appId;
  std::string appVersion;
  std::optional<std::string> ticketKey;  // none: open, any Hello is welcome
  // The id this server has in the room directory: tickets naming another server are refused.
  // Empty outside a directory (then only tickets for any server are taken).
  std::string serverId;
  int maxRooms = 10000;
  std::size_t maxPeers = 4095;
};

class RoomServer {
 public:
  // Why a packet was dropped; the metrics count each.
  enum class Drop {
    Malformed,
    WrongChannel,
    BeforeHello,
    NotInRoom,
    NotOwner,
    UnknownView,
    StaleStream,
    BadRequest,
    kCount
  };

  explicit RoomServer(RoomServerOptions options);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Opens the UDP port; false with the reason in `error`.
  bool Start(std::string& error);
  std::uint16_t port() const { return port_; }
  // Connections now, as the room directory counts load; safe to read from any thread.
  int load() const { return load_.load(std::memory_order_relaxed); }
  // Serves until `stop` is set; prints the metrics whenever `metricsWanted` is set.
  void Run(const std::atomic<bool>& stop, std::atomic<bool>& metricsWanted);
  // Hands the metrics to `publish` at once, as Run starts and every 250 ms while it serves (the
  // status port's copy), from the calling thread and then Run's. The first copy goes out before
  // the status port is announced, so a scrape never finds it empty.
  void PublishMetricsTo(std::function<void(std::string)> publish);
  // Prometheus text format: rooms, players, messages in and out, drops by reason.
  std::string Metrics() const;

 private:
  struct Connection {
    std::uint32_t id = 0;
    ENetPeer* peer = nullptr;
    std::string address;  // "127.0.0.1:50123"
    std::string playerId;
    bool welcomed = false;
    enet_uint32 connectedAt = 0;  // ENet milliseconds
    Room* room = nullptr;
    int actor = 0;
    std::deque<enet_uint32> failedJoins;  // joins of rooms that do not exist, ENet ms
  };

  // --- connections ---
  void OnConnect(ENetPeer* peer);
  void OnDisconnect(ENetPeer* peer);
  void OnReceive(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet);
  void OnHello(Connection& c, const protocol::Hello& hello);
  void Refuse(Connection& c, const std::string& reason);
  void DisconnectLateHellos();
  std::string Describe(const Connection& c) const;

  // --- room operations ---
  void OnCreate(Connection& c, const protocol::CreateRoom& m);
  void OnJoin(Connection& c, const protocol::JoinRoom& m);
  void OnJoinRandom(Connection& c);
  // Private rooms are found by their code alone: joins of codes that do not exist are limited
  // per connection and per address. The seconds until `c` may try again; 0 when it may now.
  int GuessWait(Connection& c);
  void CountFailedJoin(Connection& c);
  void SweepFailedJoins();
  void Enter(Connection& c, Room& room);
  void Leave(Connection& c);
  void Fail(Connection& c, protocol::Operation op, protocol::FailCode code, std::string message);

  // --- messages in rooms ---
  void Handle(Connection& c, const protocol::ClientMessage& message, ENetPacket* packet);
  void OnRaiseEvent(Connection& c, const protocol::RaiseEvent& m);
  void OnRpc(Connection& c, const protocol::SendRpc& m);
  void OnInstantiate(Connection& c, const protocol::InstantiatePrefab& m);
  void OnDestroy(Connection& c, const protocol::DestroyView& m);
  void OnStream(Connection& c, const protocol::Stream& m, ENetPacket* packet);

  // --- sending ---
  void Send(Connection& c, const protocol::ServerMessage& m);
  // To every member of `room` but `except` (0: everyone), reliably, encoded once.
  void SendToRoom(Room& room, const protocol::ServerMessage& m, int except = 0);
  // Who of the sender's room gets a message: the others, everyone (the sender too, in the
  // server's order), or the master client.
  enum class Audience { Others, Everyone, Master };
  // Switches without a default: a new EventReceivers or RpcTarget fails to build until it is
  // given its audience here, instead of picking one by its position.
  static Audience AudienceOf(EventReceivers receivers);
  static Audience AudienceOf(RpcTarget target);
  void SendTo(Connection& from, Audience who, const protocol::ServerMessage& m);
  std::vector<Connection*> Recipients(Room& room, int except);
  void SendPacket(const std::vector<Connection*>& to, ENetPacket* packet, std::uint8_t channel);
  Connection* Member(Room& room, int actor);

  // --- drops and metrics ---
  void Dropped(const Connection& c, Drop why, const std::string& detail);

  RoomServerOptions options_;
  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  std::uint32_t nextConnection_ = 1;
  std::unordered_map<std::uint32_t, std::unique_ptr<Connection>> connections_;
  std::atomic<int> load_{0};  // connections_.size(), for other threads
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
  std::vector<Room*> roomOrder_;  // creation order: random joins take the oldest free room
  std::unordered_map<std::string, std::deque<enet_uint32>> failedJoinsByHost_;  // by IP
  enet_uint32 lastSweep_ = 0;
  std::function<void(std::string)> publish_;
  enet_uint32 lastPublish_ = 0;

  std::uint64_t messagesIn_ = 0, messagesOut_ = 0;
  std::array<std::uint64_t, static_cast<std::size_t>(Drop::kCount)> drops_{};
  std::array<enet_uint32, static_cast<std::size_t>(Drop::kCount)> lastDropLog_{};
  std::array<std::uint64_t, static_cast<std::size_t>(Drop::kCount)> unlogged_{};
};

}  // namespace ra::rooms
