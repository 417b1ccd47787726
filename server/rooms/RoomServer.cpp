#include "RoomServer.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/network/protocol/ConnectTicket.h"
#include "platform/network/protocol/WrongRoomCodes.h"

namespace ra::rooms {

using namespace protocol;

namespace {

constexpr std::size_t kMaxRoomName = 64;
constexpr int kMaxPlayersPerRoom = 16;
constexpr std::size_t kMaxMethodName = 64;
constexpr std::size_t kMaxPrefabName = 128;
constexpr enet_uint32 kHelloDeadlineMs = 5000;
// Wrong room codes, as the room directory counts them (WrongRoomCodes.h).
constexpr std::size_t kFailedJoinsPerConnection = kWrongCodesPerPlayer;
constexpr std::size_t kFailedJoinsPerHost = kWrongCodesPerAddress;
constexpr enet_uint32 kFailedJoinWindowMs = kWrongCodeWindowSeconds * 1000;
constexpr enet_uint32 kDropLogIntervalMs = 10000;
// A dead peer is noticed within 5 s, its opponent's win included. ENet gives up on a peer only
// when it retransmits, at doubling intervals, once an unacknowledged reliable packet is older
// than the minimum (the retries run out) or the maximum, so the news comes later than either:
// a killed game's opponent heard of it after 2.8-3.0 s with these, 3.1-5.2 s with 2.5 s and 3 s,
// and 3.4-6.2 s with 3 s and 5 s.
constexpr enet_uint32 kPeerTimeoutMinimumMs = 2000;
constexpr enet_uint32 kPeerTimeoutMaximumMs = 3000;
// A busy server takes in traffic in rounds. Every ENet service call walks every peer to send
// (a round walks three times: twice in the service call, once in the flush), so answering each
// datagram as it came made a thousand rooms cost a core; a round gathers the datagrams that
// arrive while it waits for one set of walks, and a relayed message waits about half a round.
// The walks cost in proportion to the peers, so the round does too: a microsecond per peer, a
// millisecond at most (from 1,000 peers on). A fixed millisecond added that much to the relay
// of a server with a few hundred players (its p50 was the round), to save walks that cost it a
// few percent of a core.
constexpr auto kRoundPerPeer = std::chrono::nanoseconds(1000);
constexpr auto kLongestRound = std::chrono::microseconds(1000);
constexpr int kReceiveBufferBytes = 4 << 20;

// Indexed by Drop, for log lines and metric labels alike. The assertion below checks the number of
// names, not their order, so reordering the enum means reordering this list.
constexpr const char* kDropNames[] = {"malformed", "wrong_channel", "before_hello", "not_in_room",
                                      "not_owner", "unknown_view",  "stale_stream", "bad_request"};
static_assert(std::size(kDropNames) == static_cast<std::size_t>(RoomServer::Drop::kCount));

// The kind byte that opens a stream packet from server to client. OnStream writes it straight into
// a received packet without going through Encode, so it must follow Stream's place in the variant;
// the assertion stops the build when that moves.
constexpr std::uint8_t kServerStreamKind = 13;
static_assert(std::is_same_v<std::variant_alternative_t<kServerStreamKind, ServerMessage>, Stream>,
              "kServerStreamKind must be Stream's index in ServerMessage");

void Log(const std::string& line) {
  std::fputs(("robot-arena-rooms: " + line + "\n").c_str(), stdout);
  // Output to a pipe or file is buffered in blocks, so without the flush a line could stay unseen
  // for a long time.
  std::fflush(stdout);
}

bool ValidName(const std::string& name, std::size_t max) {
  if (name.empty() || name.size() > max) return false;
  // Read as unsigned, the bytes of UTF-8 letters are 0x80 and up and pass. As signed char they
  // could be negative, fall below 0x20 and be refused.
  for (unsigned char ch : name)
    if (ch < 0x20 || ch == 0x7f) return false;  // no control characters in logs or labels
  return true;
}

}  // namespace

// --- options and lifetime --------------------------------------------------------------------

RoomServer::RoomServer(RoomServerOptions options) : options_(std::move(options)) {}

// host_ is null when Start was never called or failed. Destroying the host also frees its peers,
// to which the connections hold plain pointers.
RoomServer::~RoomServer() {
  if (host_) enet_host_destroy(host_);
}

bool RoomServer::Start(std::string& error) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options_.address.c_str()) != 0) {
    error = "--address " + options_.address + " is no IPv4 address";
    return false;
  }
  address.port = options_.port;
  host_ = enet_host_create(&address, options_.maxPeers, kChannelCount, 0, 0);
  if (!host_) {
    error = "cannot open UDP port " + std::to_string(options_.port) + " on " + options_.address +
            " (port in use, or no such local address? pick others with --port and --address)";
    return false;
  }
  // ENet's defaults let a peer send 32 MiB packets and park as much unprocessed data.
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->maximumWaitingData = kMaxPacketBytes;
  // A round's datagrams, and those of a round the machine held up, wait in the socket: ENet's
  // 256 KiB hold a thousand rooms' traffic for a few milliseconds only. The system may grant
  // less (net.core.rmem_max).
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kReceiveBufferBytes);
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  Log("listening on UDP port " + std::to_string(port_) + " of " + options_.address +
      (options_.ticketKey ? ", connect tickets required"
                          : ", OPEN: no ticket key given, any client is let in"));
  return true;
}

void RoomServer::PublishMetricsTo(std::function<void(std::string)> publish) {
  publish_ = std::move(publish);
  if (publish_) publish_(Metrics());
}

void RoomServer::Run(const std::atomic<bool>& stop, std::atomic<bool>& metricsWanted) {
  if (publish_) publish_(Metrics());
  lastPublish_ = enet_time_get();
  auto round = std::chrono::steady_clock::now();
  while (!stop.load()) {
    ENetEvent event;
    // 10 ms at most asleep, so stop and metrics requests are answered promptly.
    int r = enet_host_service(host_, &event, 10);
    const bool busy = r > 0;
    while (r > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          OnConnect(event.peer);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          OnDisconnect(event.peer);
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          OnReceive(event.peer, event.channelID, event.packet);
          break;
        case ENET_EVENT_TYPE_NONE:
          break;
      }
      r = enet_host_check_events(host_, &event);
    }
    enet_host_flush(host_);
    load_.store(static_cast<int>(connections_.size()), std::memory_order_relaxed);
    if (busy)
      std::this_thread::sleep_until(
          round + std::min<std::chrono::nanoseconds>(
                      kLongestRound, kRoundPerPeer * static_cast<long>(connections_.size())));
    round = std::chrono::steady_clock::now();
    if (metricsWanted.exchange(false)) {
      std::fputs(Metrics().c_str(), stdout);
      std::fflush(stdout);
    }
    if (publish_ && enet_time_get() - lastPublish_ >= 250) {
      lastPublish_ = enet_time_get();
      publish_(Metrics());
    }
    if (enet_time_get() - lastSweep_ >= 1000) {
      lastSweep_ = enet_time_get();
      DisconnectLateHellos();
      SweepFailedJoins();
    }
  }
  // Tell every game the server is going, so they report it at once instead of timing out.
  for (auto& [id, c] : connections_) enet_peer_disconnect_now(c->peer, kDisconnectByServer);
  enet_host_flush(host_);
  Log("stopped");
}

// --- connections -----------------------------------------------------------------------------

void RoomServer::OnConnect(ENetPeer* peer) {
  auto c = std::make_unique<Connection>();
  c->id = nextConnection_++;
  c->peer = peer;
  // The question mark remains when ENet cannot turn the address into text.
  char ip[64] = "?";
  enet_address_get_host_ip(&peer->address, ip, sizeof ip);
  c->address = std::string(ip) + ":" + std::to_string(peer->address.port);
  c->connectedAt = enet_time_get();
  // The peer holds the id and not a pointer, so an event for a connection already erased finds
  // nothing in the map instead of reaching freed memory.
  peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(c->id));
  // The 0 keeps ENet's default for the retry limit; only the two times are changed.
  enet_peer_timeout(peer, 0, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
  // ENet's throttle drops unreliable packets when the round trip grows. Streams are already
  // sequenced (a late one is dropped, the next one replaces it), and on a busy machine the round
  // trip grows with scheduling delays, not congestion, so the throttle only adds loss.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
  // std::move is only a cast here: the pointer changes hands in the assignment itself, after c->id
  // has been read for the key.
  connections_[c->id] = std::move(c);
}

void RoomServer::OnDisconnect(ENetPeer* peer) {
  const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data));
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  // Leave must come before the erase. A room that still listed this id would make connections_.at
  // throw in Recipients at the next broadcast.
  Leave(*it->second);
  connections_.erase(it);
  peer->data = nullptr;
}

// Owns the packet from here on: each path must destroy it or have handed it to at least one peer.
void RoomServer::OnReceive(ENetPeer* peer, std::uint8_t channel, ENetPacket* packet) {
  const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data));
  auto it = connections_.find(id);
  if (it == connections_.end()) {
    enet_packet_destroy(packet);
    return;
  }
  Connection& c = *it->second;
  ++messagesIn_;
  auto decoded = DecodeClientMessage({packet->data, packet->dataLength});
  if (!decoded) {
    Dropped(c, Drop::Malformed, decoded.error);
  } else {
    const bool isStream = std::holds_alternative<Stream>(decoded.message);
    // Streams must come on the stream channel and all other kinds on the reliable one; a mismatch
    // is dropped before the message has any effect.
    if (channel != (isStream ? kStreamChannel : kReliableChannel)) {
      Dropped(c, Drop::WrongChannel,
              "message kind " + std::to_string(decoded.message.index()) + " on channel " +
                  std::to_string(channel));
    } else if (const auto* hello = std::get_if<Hello>(&decoded.message)) {
      // Hello is handled here because it is the one kind allowed before the welcome. A second one
      // is dropped, so the player id stays fixed for the life of the connection.
      if (c.welcomed)
        Dropped(c, Drop::BadRequest, "a second Hello");
      else
        OnHello(c, *hello);
    } else if (!c.welcomed) {
      Dropped(c, Drop::BeforeHello, "message kind " + std::to_string(decoded.message.index()));
    } else {
      Handle(c, decoded.message, packet);
    }
  }
  if (packet->referenceCount == 0) enet_packet_destroy(packet);  // else a relayed stream
}

void RoomServer::OnHello(Connection& c, const Hello& hello) {
  if (hello.appId != options_.appId || hello.appVersion != options_.appVersion) {
    Refuse(c, "this game is \"" + hello.appId + "\" version \"" + hello.appVersion +
                  "\" but the server serves \"" + options_.appId + "\" version \"" +
                  options_.appVersion + "\"; update the game");
    return;
  }
  if (options_.ticketKey) {
    auto player = VerifyConnectTicket(*options_.ticketKey, hello.ticket, std::time(nullptr),
                                      options_.serverId);
    if (!player) {
      Refuse(c, "the connect ticket is missing, forged or expired; sign in again");
      return;
    }
    c.playerId = *player;
  } else {
    c.playerId = "guest-" + std::to_string(c.id);
  }
  // One live connection per player: a game that connects again (a new network, a restart)
  // replaces its old connection, which leaves its room, so one player is never in a room twice.
  if (options_.ticketKey)
    for (auto& [id, other] : connections_)
      if (other.get() != &c && other->welcomed && other->playerId == c.playerId) {
        Leave(*other);
        other->welcomed = false;
        Refuse(*other, "this player connected again from another game");
      }
  c.welcomed = true;
  Send(c, Welcome{c.playerId});
}

void RoomServer::Refuse(Connection& c, const std::string& reason) {
  Log("refused " + c.address + ": " + reason);
  Send(c, Refused{reason});
  // enet_peer_disconnect_later lets queued packets go out first, so the reason reaches the player;
  // enet_peer_disconnect would discard them. The connection stays in the map, not welcomed, until
  // ENet reports the disconnect.
  enet_peer_disconnect_later(c.peer, kDisconnectByServer);
}

void RoomServer::DisconnectLateHellos() {
  const enet_uint32 now = enet_time_get();
  for (auto& [id, c] : connections_) {
    if (c->welcomed || now - c->connectedAt < kHelloDeadlineMs) continue;
    Log("disconnected " + c->address + ": no Hello within 5 seconds");
    // This only starts the disconnect. The entry is erased later, in OnDisconnect, so the map does
    // not change during this loop.
    enet_peer_disconnect(c->peer, kDisconnectByServer);
    c->connectedAt = now;  // asked once; ENet ends it
  }
}

// Gives the address alone until a Hello has been accepted, then adds the player id in brackets.
std::string RoomServer::Describe(const Connection& c) const {
  return c.address + (c.playerId.empty() ? "" : " (" + c.playerId + ")");
}

// --- room operations -------------------------------------------------------------------------

void RoomServer::OnCreate(Connection& c, const CreateRoom& m) {
  if (c.room)
    return Fail(c, Operation::CreateRoom, FailCode::AlreadyInRoom, "Leave the current room first.");
  if (!ValidName(m.name, kMaxRoomName))
    return Fail(c, Operation::CreateRoom, FailCode::BadRequest,
                "A room name is 1 to 64 characters.");
  // The upper bound also lets Enter narrow the count to one byte without loss.
  if (m.maxPlayers < 1 || m.maxPlayers > kMaxPlayersPerRoom)
    return Fail(c, Operation::CreateRoom, FailCode::BadRequest, "A room holds 1 to 16 players.");
  if (rooms_.count(m.name))
    return Fail(c, Operation::CreateRoom, FailCode::NameTaken,
                "A room with that name already exists.");
  if (static_cast<int>(rooms_.size()) >= options_.maxRooms)
    return Fail(c, Operation::CreateRoom, FailCode::TooManyRooms,
                "The server is full. Try again in a minute.");
  auto room = std::make_unique<Room>(m.name, m.maxPlayers, m.listed);
  // The Room lives on the heap and stays put when its unique_ptr moves into the map, so this
  // reference and the pointer in roomOrder_ remain valid until Leave erases the room.
  Room& r = *room;
  rooms_[m.name] = std::move(room);
  roomOrder_.push_back(&r);
  Log("room \"" + m.name + "\" created by " + Describe(c) + " (" + std::to_string(m.maxPlayers) +
      " players, " + (m.listed ? "listed" : "unlisted") + ")");
  // The creator is the first to be added, so it becomes actor 1 and the master client.
  Enter(c, r);
}

void RoomServer::OnJoin(Connection& c, const JoinRoom& m) {
  if (c.room)
    return Fail(c, Operation::JoinRoom, FailCode::AlreadyInRoom, "Leave the current room first.");
  if (const int wait = GuessWait(c); wait > 0)
    return Fail(c, Operation::JoinRoom, FailCode::TooManyAttempts, TooManyWrongCodes(wait));
  auto it = rooms_.find(m.name);
  if (it == rooms_.end()) {
    CountFailedJoin(c);
    return Fail(c, Operation::JoinRoom, FailCode::NoSuchRoom, "There is no room with that code.");
  }
  Room& room = *it->second;
  if (room.full()) return Fail(c, Operation::JoinRoom, FailCode::RoomFull, "The room is full.");
  if (!room.open())
    return Fail(c, Operation::JoinRoom, FailCode::RoomClosed, "The room is closed.");
  Enter(c, room);
}

void RoomServer::OnJoinRandom(Connection& c) {
  if (c.room)
    return Fail(c, Operation::JoinRandomRoom, FailCode::AlreadyInRoom,
                "Leave the current room first.");
  // Goes through the rooms in the order they were created, so the oldest one with a free place
  // fills up first.
  for (Room* room : roomOrder_)
    if (room->listed() && room->open() && !room->full()) return Enter(c, *room);
  Fail(c, Operation::JoinRandomRoom, FailCode::NoRandomRoom, "No open room is free.");
}

namespace {

// Drops the attempts older than the window; the milliseconds until the oldest leaves it when
// `limit` remain, else 0.
enet_uint32 Over(std::deque<enet_uint32>& attempts, std::size_t limit, enet_uint32 now) {
  while (!attempts.empty() && now - attempts.front() >= kFailedJoinWindowMs) attempts.pop_front();
  return attempts.size() < limit ? 0 : kFailedJoinWindowMs - (now - attempts.front());
}

std::string Host(const std::string& address) { return address.substr(0, address.rfind(':')); }

}  // namespace

int RoomServer::GuessWait(Connection& c) {
  const enet_uint32 now = enet_time_get();
  const enet_uint32 ms =
      std::max(Over(c.failedJoins, kFailedJoinsPerConnection, now),
               Over(failedJoinsByHost_[Host(c.address)], kFailedJoinsPerHost, now));
  return static_cast<int>((ms + 999) / 1000);
}

void RoomServer::CountFailedJoin(Connection& c) {
  const enet_uint32 now = enet_time_get();
  c.failedJoins.push_back(now);
  failedJoinsByHost_[Host(c.address)].push_back(now);
}

void RoomServer::SweepFailedJoins() {
  const enet_uint32 now = enet_time_get();
  for (auto it = failedJoinsByHost_.begin(); it != failedJoinsByHost_.end();) {
    Over(it->second, kFailedJoinsPerHost, now);
    it = it->second.empty() ? failedJoinsByHost_.erase(it) : std::next(it);
  }
}

void RoomServer::Enter(Connection& c, Room& room) {
  c.room = &room;
  // Added before JoinedRoom is built, so the list of actors includes the newcomer: the second
  // player gets actor 2, master 1 and actors 1 and 2. The reliable channel keeps order, so the
  // client knows its room before the objects arrive.
  c.actor = room.Add(c.id);
  Send(c,
       JoinedRoom{room.name(), c.actor, room.master(), static_cast<std::uint8_t>(room.maxPlayers()),
                  room.open(), room.listed(), room.actors()});
  // A late joiner builds every networked object that is still alive.
  for (const auto& [id, created] : room.objects()) Send(c, created);
  SendToRoom(room, PlayerEntered{c.actor}, c.actor);
}

// Serves both a LeaveRoom message and a lost connection, and does nothing outside a room. The room
// may be freed here, so a caller must not use it afterwards.
void RoomServer::Leave(Connection& c) {
  if (!c.room) return;
  Room& room = *c.room;
  const int actor = c.actor;
  c.room = nullptr;
  c.actor = 0;
  // Taking the member out first keeps it out of the broadcasts below and lets room.master() name
  // the successor.
  room.Remove(actor);
  for (int id : room.RemoveObjectsOf(actor)) SendToRoom(room, Removed{id});
  if (room.empty()) {
    Log("room \"" + room.name() + "\" closed");
    // The list holds a plain pointer, so it must go before the map frees the room, or OnJoinRandom
    // would follow it into freed memory.
    std::erase(roomOrder_, &room);
    rooms_.erase(room.name());  // `room` is gone from here on
  } else {
    // Sent after the Removed messages, and with the master now in charge: when actor 1 leaves
    // actors 2 and 3 behind, it says 2.
    SendToRoom(room, PlayerLeft{actor, room.master()});
  }
  // After a lost connection the peer is no longer in the connected state, so only a player who
  // asked to leave gets the answer.
  if (c.peer->state == ENET_PEER_STATE_CONNECTED) Send(c, LeftRoom{});
}

// Tells the client why a room operation was refused. Dropped is the other way out: it counts and
// logs a bad packet without answering.
void RoomServer::Fail(Connection& c, Operation op, FailCode code, std::string message) {
  Send(c, OperationFailed{op, code, std::move(message)});
}

// --- messages in rooms -----------------------------------------------------------------------

void RoomServer::Handle(Connection& c, const ClientMessage& message, ENetPacket* packet) {
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Hello>) {
          // Answered before dispatch.
        } else if constexpr (std::is_same_v<M, CreateRoom>) {
          OnCreate(c, m);
        } else if constexpr (std::is_same_v<M, JoinRoom>) {
          OnJoin(c, m);
        } else if constexpr (std::is_same_v<M, JoinRandomRoom>) {
          OnJoinRandom(c);
        } else if (!c.room) {
          // Everything below happens inside a room.
          Dropped(c, Drop::NotInRoom, "message kind " + std::to_string(message.index()));
        } else if constexpr (std::is_same_v<M, LeaveRoom>) {
          Leave(c);
        } else if constexpr (std::is_same_v<M, CloseRoom>) {
          // Only the master closes its room. Both games ask when it fills (the master's request
          // does it), so another's request is no fault: it is ignored, not counted.
          if (c.room->open() && c.actor == c.room->master()) {
            c.room->Close();
            SendToRoom(*c.room, RoomOpenChanged{false});
          }
        } else if constexpr (std::is_same_v<M, RaiseEvent>) {
          OnRaiseEvent(c, m);
        } else if constexpr (std::is_same_v<M, AllocateViewId>) {
          Send(c, ViewIdAllocated{c.room->AllocateViewId(c.actor)});
        } else if constexpr (std::is_same_v<M, SendRpc>) {
          OnRpc(c, m);
        } else if constexpr (std::is_same_v<M, InstantiatePrefab>) {
          OnInstantiate(c, m);
        } else if constexpr (std::is_same_v<M, DestroyView>) {
          OnDestroy(c, m);
        } else if constexpr (std::is_same_v<M, Stream>) {
          OnStream(c, m, packet);
        } else {
          static_assert(std::is_same_v<M, void>, "every client message needs a handler");
        }
      },
      message);
}

void RoomServer::OnRaiseEvent(Connection& c, const RaiseEvent& m) {
  // Room events go reliably: the room-full event is what starts a match, and a lost one would
  // leave that game waiting for good.
  SendTo(c, AudienceOf(m.receivers), EventRaised{m.code, c.actor, m.content});
}

void RoomServer::OnRpc(Connection& c, const SendRpc& m) {
  // The log gets the length and not the name, which may hold control characters.
  if (!ValidName(m.method, kMaxMethodName))
    return Dropped(
        c, Drop::BadRequest,
        "remote call with a method name of " + std::to_string(m.method.size()) + " bytes");
  // The master client runs its own master-client calls at once and never sends them.
  if (m.target == RpcTarget::MasterClient && c.room->master() == c.actor) return;
  // The sender is the server's to say: a client cannot make a call look like another's.
  SendTo(c, AudienceOf(m.target), Rpc{m.viewId, c.actor, m.method, m.args});
}

void RoomServer::OnInstantiate(Connection& c, const InstantiatePrefab& m) {
  if (!ValidName(m.prefab, kMaxPrefabName))
    return Dropped(
        c, Drop::BadRequest,
        "networked creation with a template name of " + std::to_string(m.prefab.size()) + " bytes");
  // The id also records the owner, since dividing it by kViewsPerActor gives the actor. With 1,000
  // numbers per actor, actor 2's first id is 2001.
  const int id = c.room->AllocateViewId(c.actor);
  if (id == 0)
    return Dropped(c, Drop::BadRequest, "networked creation with all 999 view ids in use");
  const Created created{id, m.prefab, m.position, m.rotation, m.group};
  // The stored copy is what Enter sends to later joiners, until the object is destroyed or its
  // creator leaves.
  c.room->AddObject(created);
  // The creator is included, since this message is how it learns the id.
  SendToRoom(*c.room, created);
}

void RoomServer::OnDestroy(Connection& c, const DestroyView& m) {
  if (m.viewId / kViewsPerActor != c.actor)
    return Dropped(
        c, Drop::NotOwner,
        "removal of view " + std::to_string(m.viewId) + " by actor " + std::to_string(c.actor));
  // An id that came from AllocateViewId alone has no stored object, so it ends up here and stays
  // in use until its actor leaves.
  if (!c.room->RemoveObject(m.viewId))
    return Dropped(
        c, Drop::UnknownView,
        "removal of view " + std::to_string(m.viewId) + ", which is no networked creation");
  SendToRoom(*c.room, Removed{m.viewId});
}

void RoomServer::OnStream(Connection& c, const Stream& m, ENetPacket* packet) {
  // Ownership must be checked before AcceptStream, which records the number: otherwise one player
  // could push another's view ahead and have its real streams dropped as stale.
  if (m.viewId / kViewsPerActor != c.actor)
    return Dropped(
        c, Drop::NotOwner,
        "stream of view " + std::to_string(m.viewId) + " by actor " + std::to_string(c.actor));
  // After numbers 5 and 7, a late 6 or a second 7 is dropped. The first stream of a view is
  // accepted whatever its number.
  if (!c.room->AcceptStream(m.viewId, m.seq))
    return Dropped(c, Drop::StaleStream,
                   "stream " + std::to_string(m.seq) + " of view " + std::to_string(m.viewId));
  // Streams are the bulk of the traffic: relay the very packet that came, checked, with the
  // kind byte of the server's direction, instead of encoding and copying it again. ENet frees it
  // once sent; OnReceive frees it when no peer took it.
  packet->data[0] = kServerStreamKind;
  // Each successful enet_peer_send adds a reference to the packet. Alone in a room there are no
  // recipients, the count stays 0 and OnReceive frees it.
  for (Connection* to : Recipients(*c.room, c.actor))
    if (enet_peer_send(to->peer, kStreamChannel, packet) == 0) ++messagesOut_;
}

// --- sending ---------------------------------------------------------------------------------

RoomServer::Audience RoomServer::AudienceOf(EventReceivers receivers) {
  switch (receivers) {
    case EventReceivers::Others:
      return Audience::Others;
    case EventReceivers::All:
      return Audience::Everyone;
    case EventReceivers::MasterClient:
      return Audience::Master;
  }
  // In builds without assertions this falls through to Others, the audience that leaves out the
  // sender.
  assert(!"EventReceivers outside the enum: Decode must refuse the packet before it gets here");
  return Audience::Others;
}

RoomServer::Audience RoomServer::AudienceOf(RpcTarget target) {
  switch (target) {
    // The sender of All ran its own share already, so All goes to the others like Others.
    case RpcTarget::Others:
    case RpcTarget::All:
      return Audience::Others;
    // The sender gets its call back too, so all members run such calls in the order the server
    // sent them.
    case RpcTarget::AllViaServer:
      return Audience::Everyone;
    case RpcTarget::MasterClient:
      return Audience::Master;
  }
  assert(!"RpcTarget outside the enum: Decode must refuse the packet before it gets here");
  return Audience::Others;
}

// enet_packet_create copies the bytes, so the encoded buffer may go out of scope before ENet sends
// the packet.
void RoomServer::Send(Connection& c, const ServerMessage& m) {
  const auto bytes = Encode(m);
  SendPacket({&c}, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE),
             kReliableChannel);
}

// Encodes once and shares one packet among all recipients. An empty room, as when its last member
// leaves, returns before any encoding.
void RoomServer::SendToRoom(Room& room, const ServerMessage& m, int except) {
  const std::vector<Connection*> to = Recipients(room, except);
  if (to.empty()) return;
  const auto bytes = Encode(m);
  SendPacket(to, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE),
             kReliableChannel);
}

// enet_peer_send refuses a peer that is not connected, such as one being disconnected; that peer
// is skipped and not counted.
void RoomServer::SendPacket(const std::vector<Connection*>& to, ENetPacket* packet,
                            std::uint8_t channel) {
  // ENet counts the packet's references and frees it once the last peer has sent it; a packet
  // no peer took must be freed here.
  for (Connection* c : to)
    if (enet_peer_send(c->peer, channel, packet) == 0) ++messagesOut_;
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Needs a sender that is in a room, which Handle has checked before either caller runs.
void RoomServer::SendTo(Connection& from, Audience who, const ServerMessage& m) {
  Room& room = *from.room;
  switch (who) {
    case Audience::Others:
      SendToRoom(room, m, from.actor);
      break;
    case Audience::Everyone:
      SendToRoom(room, m);
      break;
    case Audience::Master:
      // The master may be the sender itself: an event meant for the master client then comes back
      // to it, whereas OnRpc returns early in that case.
      if (Connection* master = Member(room, room.master())) Send(*master, m);
      break;
  }
}

// The pointers are good only for the current send, since a disconnect frees the connection. at()
// relies on each member having one, which OnDisconnect keeps true by calling Leave first.
std::vector<RoomServer::Connection*> RoomServer::Recipients(Room& room, int except) {
  std::vector<Connection*> to;
  for (const auto& [actor, id] : room.members())
    if (actor != except) to.push_back(connections_.at(id).get());
  return to;
}

// Null when the actor is not in the room, which covers the 0 that master() gives for an empty
// room.
RoomServer::Connection* RoomServer::Member(Room& room, int actor) {
  auto it = room.members().find(actor);
  return it == room.members().end() ? nullptr : connections_.at(it->second).get();
}

// --- drops and metrics -----------------------------------------------------------------------

void RoomServer::Dropped(const Connection& c, Drop why, const std::string& detail) {
  const auto i = static_cast<std::size_t>(why);
  // Each drop is counted, whether or not a line is logged for it.
  ++drops_[i];
  const enet_uint32 now = enet_time_get();
  // The limit holds per reason across all connections, so a flood of one kind does not hide
  // another. Of 500 stale streams within ten seconds the first is logged, and the next line after
  // the interval adds "and 499 more".
  if (lastDropLog_[i] != 0 && now - lastDropLog_[i] < kDropLogIntervalMs) {
    ++unlogged_[i];
    return;
  }
  std::string line =
      std::string("dropped a ") + kDropNames[i] + " packet from " + Describe(c) + ": " + detail;
  if (unlogged_[i] > 0)
    line += " (and " + std::to_string(unlogged_[i]) + " more since the last such line)";
  Log(line);
  // Zero marks a reason never logged, so a clock reading of exactly 0 is stored as 1.
  lastDropLog_[i] = now == 0 ? 1 : now;
  unlogged_[i] = 0;
}

std::string RoomServer::Metrics() const {
  std::size_t players = 0;
  for (const auto& [id, c] : connections_) players += c->welcomed ? 1 : 0;
  std::ostringstream out;
  out << "# HELP rooms_rooms Rooms open.\n# TYPE rooms_rooms gauge\nrooms_rooms " << rooms_.size()
      << "\n"
      << "# HELP rooms_players Connections that said Hello.\n"
      << "# TYPE rooms_players gauge\nrooms_players " << players << "\n"
      << "# HELP rooms_messages_in_total Messages received from games.\n"
      << "# TYPE rooms_messages_in_total counter\nrooms_messages_in_total " << messagesIn_ << "\n"
      << "# HELP rooms_messages_out_total Messages sent to games.\n"
      << "# TYPE rooms_messages_out_total counter\nrooms_messages_out_total " << messagesOut_
      << "\n# HELP rooms_drops_total Packets dropped, by reason.\n"
      << "# TYPE rooms_drops_total counter\n";
  for (std::size_t i = 0; i < drops_.size(); ++i)
    out << "rooms_drops_total{reason=\"" << kDropNames[i] << "\"} " << drops_[i] << "\n";
  out << "# EOF\n";
  return out.str();
}

}  // namespace ra::rooms
