#pragma once
// The room service's wire format: every message between the game's room client and
// robot-arena-rooms, over ENet.
//
// Transport. One ENet connection per game, two channels:
//   channel 0  reliable, in order: everything but streams
//   channel 1  unreliable, sequenced (ENet drops a packet older than one already delivered on
//              the channel): Stream only
// One message per ENet packet, at most kMaxPacketBytes. The first reliable message a client
// sends is Hello; the server answers Welcome (the client is then on the master server) or
// Refused with a reason, then disconnects.
//
// Encoding. Little-endian. A packet is one kind byte (the message's index in ClientMessage or
// ServerMessage, by direction) followed by the message's fields in the order of its Io():
//   bool     1 byte, 0 or 1
//   u8       1 byte;  i32, u32: 4 bytes;  f32: 4 bytes IEEE 754, finite only
//   string   u16 length, then that many bytes (no terminator)
//   Value    u8 tag (0 bool, 1 i32, 2 f32, 3 string), then the value
//   list     u16 count, then the items
// A packet with a field cut short, an unknown kind, a tag or enum out of range, a bool that is
// neither 0 nor 1, a float that is NaN or infinite, or bytes left over is malformed: decoding
// fails with the reason, and the receiver drops it. Lengths are checked against what is left of
// the packet before anything is allocated, so a lying length costs nothing.
//
// Rooms and views. Actors are numbered 1, 2, ... in join order within a room; the master client
// is the lowest actor present. A view id is actor * kViewsPerActor + n (n = 1 .. 999); its owner
// is viewId / kViewsPerActor, and ids under kViewsPerActor belong to the room (views fixed in the
// scene). The server hands out the ids of networked creations and AllocateViewId; it relays a
// stream or a removal only from the view's owner.
//
// Sections: shared types · client to server · server to client · encode and decode.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace ra {

// One argument of a remote call, one value of a room event's content or of an observed stream.
using NetworkValue = std::variant<bool, int, float, std::string>;

// Who runs a remote call:
//   Others        every other player of the room; not the sender
//   All           the sender at once, then the others
//   AllViaServer  every player including the sender, in the server's order
//   MasterClient  the room's master client; at once when the sender is the master client
enum class RpcTarget : std::uint8_t { Others, All, AllViaServer, MasterClient };

// Who receives a room event. All includes the sender: the server echoes it back.
enum class EventReceivers : std::uint8_t { Others, All, MasterClient };

namespace protocol {

// --- shared types ----------------------------------------------------------------------------

inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kStreamChannel = 1;
inline constexpr std::size_t kChannelCount = 2;
inline constexpr std::size_t kMaxPacketBytes = 64 * 1024;
inline constexpr int kViewsPerActor = 1000;
// ENet's disconnect data word when the server ends a connection on purpose (refused, shut
// down); a timeout arrives with 0.
inline constexpr std::uint32_t kDisconnectByServer = 1;

// Why a room operation failed. The numbers travel; the server's message says the same in plain
// English for the player's feedback line.
enum class FailCode : std::int32_t {
  RoomFull = 1,
  RoomClosed = 2,
  NoSuchRoom = 3,
  NameTaken = 4,
  NoRandomRoom = 5,
  TooManyRooms = 6,
  BadRequest = 7,
  AlreadyInRoom = 8,
  TooManyAttempts = 9,  // too many joins of rooms that do not exist: codes are not guessed
};

// The room operation a failure answers.
enum class Operation : std::uint8_t { CreateRoom, JoinRoom, JoinRandomRoom };

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};

// --- client to server ------------------------------------------------------------------------

struct Hello {
  std::string appId;
  std::string appVersion;
  std::string ticket;  // a connect ticket; ignored by a server that runs open
  template <class IO>
  void Io(IO& io) {
    io(appId, appVersion, ticket);
  }
};
struct CreateRoom {
  std::string name;
  std::uint8_t maxPlayers = 0;
  bool listed = true;  // found by JoinRandomRoom; otherwise joinable by name only
  template <class IO>
  void Io(IO& io) {
    io(name, maxPlayers, listed);
  }
};
struct JoinRoom {
  std::string name;
  template <class IO>
  void Io(IO& io) {
    io(name);
  }
};
struct JoinRandomRoom {
  template <class IO>
  void Io(IO&) {}
};
struct LeaveRoom {
  template <class IO>
  void Io(IO&) {}
};
// Closes the current room: no one else may join it.
struct CloseRoom {
  template <class IO>
  void Io(IO&) {}
};
struct RaiseEvent {
  std::uint8_t code = 0;
  EventReceivers receivers = EventReceivers::Others;
  std::vector<NetworkValue> content;
  template <class IO>
  void Io(IO& io) {
    io(code, receivers, content);
  }
};
// Asks for a fresh view id of the sender's range; answered by ViewIdAllocated.
struct AllocateViewId {
  template <class IO>
  void Io(IO&) {}
};
struct SendRpc {
  std::int32_t viewId = 0;
  RpcTarget target = RpcTarget::Others;
  std::string method;
  std::vector<NetworkValue> args;
  template <class IO>
  void Io(IO& io) {
    io(viewId, target, method, args);
  }
};
// Networked creation: the server gives the object a view id of the sender's range and sends
// Created to everyone in the room, the sender included.
struct InstantiatePrefab {
  std::string prefab;
  Vec3 position;
  Quat rotation;
  std::uint8_t group = 0;
  template <class IO>
  void Io(IO& io) {
    io(prefab, position, rotation, group);
  }
};
// Networked removal of a networked creation; only its owner may ask.
struct DestroyView {
  std::int32_t viewId = 0;
  template <class IO>
  void Io(IO& io) {
    io(viewId);
  }
};
// One serialization of a view's observed components. `seq` grows with every stream a client
// sends (over all its views), so a stream older than the last one seen for its view is stale.
struct Stream {
  std::int32_t viewId = 0;
  std::uint32_t seq = 0;
  std::vector<NetworkValue> values;
  template <class IO>
  void Io(IO& io) {
    io(viewId, seq, values);
  }
};

using ClientMessage =
    std::variant<Hello, CreateRoom, JoinRoom, JoinRandomRoom, LeaveRoom, CloseRoom, RaiseEvent,
                 AllocateViewId, SendRpc, InstantiatePrefab, DestroyView, Stream>;

// --- server to client ------------------------------------------------------------------------

// On the master server.
struct Welcome {
  std::string playerId;
  template <class IO>
  void Io(IO& io) {
    io(playerId);
  }
};
// The connection is refused (another application or version, a bad ticket); the server
// disconnects right after.
struct Refused {
  std::string reason;
  template <class IO>
  void Io(IO& io) {
    io(reason);
  }
};
struct JoinedRoom {
  std::string name;
  std::int32_t actor = 0;   // this game's actor number
  std::int32_t master = 0;  // the master client's actor number
  std::uint8_t maxPlayers = 0;
  bool open = true;
  bool listed = true;
  std::vector<std::int32_t> actors;  // everyone in the room, this game included, ascending
  template <class IO>
  void Io(IO& io) {
    io(name, actor, master, maxPlayers, open, listed, actors);
  }
};
struct OperationFailed {
  Operation operation = Operation::JoinRoom;
  FailCode code = FailCode::BadRequest;
  std::string message;
  template <class IO>
  void Io(IO& io) {
    io(operation, code, message);
  }
};
struct PlayerEntered {
  std::int32_t actor = 0;
  template <class IO>
  void Io(IO& io) {
    io(actor);
  }
};
struct PlayerLeft {
  std::int32_t actor = 0;
  std::int32_t master = 0;  // the master client after the departure
  template <class IO>
  void Io(IO& io) {
    io(actor, master);
  }
};
// This game has left its room and is on the master server again.
struct LeftRoom {
  template <class IO>
  void Io(IO&) {}
};
struct RoomOpenChanged {
  bool open = false;
  template <class IO>
  void Io(IO& io) {
    io(open);
  }
};
struct EventRaised {
  std::uint8_t code = 0;
  std::int32_t sender = 0;
  std::vector<NetworkValue> content;
  template <class IO>
  void Io(IO& io) {
    io(code, sender, content);
  }
};
struct Rpc {
  std::int32_t viewId = 0;
  std::int32_t sender = 0;  // set by the server: a client cannot speak for another
  std::string method;
  std::vector<NetworkValue> args;
  template <class IO>
  void Io(IO& io) {
    io(viewId, sender, method, args);
  }
};
struct Created {
  std::int32_t viewId = 0;
  std::string prefab;
  Vec3 position;
  Quat rotation;
  std::uint8_t group = 0;
  template <class IO>
  void Io(IO& io) {
    io(viewId, prefab, position, rotation, group);
  }
};
struct Removed {
  std::int32_t viewId = 0;
  template <class IO>
  void Io(IO& io) {
    io(viewId);
  }
};
// 0 when the sender's range has no free id left.
struct ViewIdAllocated {
  std::int32_t viewId = 0;
  template <class IO>
  void Io(IO& io) {
    io(viewId);
  }
};

using ServerMessage =
    std::variant<Welcome, Refused, JoinedRoom, OperationFailed, PlayerEntered, PlayerLeft, LeftRoom,
                 RoomOpenChanged, EventRaised, Rpc, Created, Removed, ViewIdAllocated, Stream>;

// --- encode and decode -----------------------------------------------------------------------

std::vector<std::uint8_t> Encode(const ClientMessage& message);
std::vector<std::uint8_t> Encode(const ServerMessage& message);

// A decoded message, or the reason the packet is malformed.
template <class Message>
struct Decoded {
  Message message;
  std::string error;  // empty when the packet decoded
  explicit operator bool() const { return error.empty(); }
};
Decoded<ClientMessage> DecodeClientMessage(std::span<const std::uint8_t> packet);
Decoded<ServerMessage> DecodeServerMessage(std::span<const std::uint8_t> packet);

}  // namespace protocol
}  // namespace ra
