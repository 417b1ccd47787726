/*
 * Keeps one ENet connection to a room server and turns its packets into room state, callbacks,
 * remote calls, networked objects and observed streams. Service is the pump: it finishes a host
 * lookup, reads what arrived, judges silence and timeouts, writes the owned views' streams and
 * flushes the outbox. Requests are only encoded into that outbox by Queue, so their results show
 * up later, when Handle gets the server's answer. A connection goes from Disconnected through
 * Connecting and Greeting to OnMaster and InRoom, and Close brings it back from whichever state it
 * is in.
 */
#include "platform/network/RoomClient.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/content/Prefab.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkCallables.h"
#include "platform/network/NetworkStream.h"
#include "platform/services/Config.h"

namespace ra {

using namespace protocol;

namespace {

// Matches the server: a peer that stops answering is given up within 5 s.
constexpr enet_uint32 kPeerTimeoutMinimumMs = 3000;
constexpr enet_uint32 kPeerTimeoutMaximumMs = 5000;
// ENet only judges a peer when it retransmits, and its retransmissions back off exponentially,
// so a killed server was noticed 5.3 to 5.6 s later. Both ends ping after half a second
// without hearing from the other, so a server not heard from for this long is gone.
constexpr enet_uint32 kSilenceMs = 4000;
// A server that has not taken the connection and greeted the game in this long is not there:
// ENet alone gave up on a silent address after about 7 s, which held a game the room directory
// sent to a server that had just died that long before it asked again, and on a host that
// takes the connection but never greets it waited for ever.
constexpr auto kConnectTimeout = std::chrono::seconds(4);

// Several clients may be constructed in one process; call_once lets the first one initialise ENet
// and makes the others wait until that is done.
void InitialiseEnet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) Debug::LogError("RoomClient: ENet failed to initialise");
  });
}

Vec3 ToWire(Vector3 v) { return {v.x, v.y, v.z}; }
Quat ToWire(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// The floor of 1 keeps a rate of zero or less from dividing by zero: 0 gives one second, 40 gives
// 25,000 microseconds.
std::chrono::steady_clock::duration Interval(int perSecond) {
  return std::chrono::microseconds(1'000'000 / std::max(1, perSecond));
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point at a newly added
// cause; the last return serves values outside the enum.
const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::CannotConnect:
      return "CannotConnect";
    case DisconnectCause::RefusedByServer:
      return "RefusedByServer";
    case DisconnectCause::TimedOut:
      return "TimedOut";
    case DisconnectCause::ByServer:
      return "ByServer";
    case DisconnectCause::ByClient:
      return "ByClient";
  }
  return "Unknown";
}

// A key absent from the config keeps the default given here. The ticket is not read from the
// config; it belongs to a single connection and is set separately.
NetworkSettings NetworkSettings::FromConfig() {
  NetworkSettings s;
  s.host = Config::GetString("rooms.host", s.host);
  // Checked before it becomes 16 bits: 70000 would quietly be port 4464.
  if (const int port = Config::GetInt("rooms.port", s.port); port >= 1 && port <= 65535)
    s.port = port;
  else
    Debug::LogError(Str(Config::file().string(), ": \"rooms.port\" is ", port,
                        ", which is no UDP port (1 to 65535); using ", s.port));
  s.appId = Config::GetString("rooms.appId", "robot-arena");
  s.appVersion = Config::GetString("rooms.appVersion", "2");
  return s;
}

// home_ is built from settings_ because the parameter has already been moved from, so settings_
// must be declared before home_ in the class. home_ keeps the configured server, as ConnectTo
// overwrites the address in settings_.
RoomClient::RoomClient(NetworkSettings settings)
    : settings_(std::move(settings)), home_{settings_.host, settings_.port} {
  InitialiseEnet();
}

// The peer lives in the host's memory, so it says goodbye before the host is destroyed. A lookup
// thread still running is no obstacle: it shares ownership of its Lookup and does not touch the
// client.
RoomClient::~RoomClient() {
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  if (host_) enet_host_destroy(host_);
}

// --- connection ------------------------------------------------------------------------------

void RoomClient::ConnectUsingSettings() {
  // state_ stays Disconnected during a host lookup and while a failed start waits to be reported,
  // so all three are tested; otherwise a second call could start another attempt over the first.
  // The home address is then restored, since an earlier ConnectTo may have replaced it.
  if (state_ != State::Disconnected || lookup_ || cannotOpen_) return;
  settings_.host = home_.host;
  settings_.port = home_.port;
  Start();
}

bool RoomClient::ConnectTo(const std::string& host, int port, std::string ticket) {
  // Hosts are compared as text, so a name and the numeric address it resolves to count as
  // different servers. On a match the new ticket is not stored.
  if (IsConnected() && host == settings_.host && port == settings_.port) return false;
  // Gone at once: the server hears the goodbye (or times the peer out), and this game
  // wants no callback for a connection it left itself.
  lookup_.reset();
  if (peer_) enet_peer_disconnect_now(peer_, 0);
  Close();
  settings_.host = host;
  settings_.port = port;
  settings_.ticket = std::move(ticket);
  Start();
  return true;
}

// A numeric address opens the connection within this call, so state_ may already be Connecting on
// return. A name leaves state_ at Disconnected with lookup_ set until a later Service.
void RoomClient::Start() {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, settings_.host.c_str()) == 0) {
    Open(address.host);
    return;
  }
  // A name: its lookup may take the resolver's whole timeout, so it runs on a thread of its own,
  // never waited for; Service opens the connection once the answer is in.
  lookup_ = std::make_shared<Lookup>();
  // The thread captures the shared Lookup and a copy of the name, not the client. Resetting
  // lookup_ therefore abandons the answer, and the client may be destroyed or start another lookup
  // meanwhile. The slow resolving happens before the lock is taken, so FinishLookup does not wait
  // for it.
  std::thread([lookup = lookup_, name = settings_.host] {
    ENetAddress found{};
    const bool ok = enet_address_set_host(&found, name.c_str()) == 0;
    std::lock_guard lock(lookup->mutex);
    lookup->host = found.host;
    lookup->ok = ok;
    lookup->done = true;
  }).detach();
}

void RoomClient::FinishLookup() {
  std::uint32_t host = 0;
  {
    std::lock_guard lock(lookup_->mutex);
    if (!lookup_->done) return;
    if (!lookup_->ok)
      Debug::LogError(Str("RoomClient: cannot resolve the room server's host \"", settings_.host,
                          settings_.host == home_.host ? "\" (config rooms.host)"
                                                       : "\" (named by the room directory)"));
    host = lookup_->ok ? lookup_->host : 0;
  }
  // The reset comes after the block above so that the mutex is unlocked before the Lookup that
  // contains it can be destroyed.
  lookup_.reset();
  if (host != 0)
    Open(host);
  else
    cannotOpen_ = true;
}

// `host` is in network byte order, as ENet's lookup gave it, while ENet takes the port in host
// order. Failures only set cannotOpen_: the callback comes from the next Service, not from inside
// the caller's connect call.
void RoomClient::Open(std::uint32_t host) {
  ENetAddress address{};
  address.host = host;
  address.port = static_cast<enet_uint16>(settings_.port);
  host_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host_) {
    Debug::LogError("RoomClient: cannot open a UDP socket to reach the room server");
    cannotOpen_ = true;
    return;
  }
  // ENet applies the packet limit in both directions: enet_peer_send also refuses a larger packet,
  // which Flush then frees.
  host_->maximumPacketSize = kMaxPacketBytes;
  host_->maximumWaitingData = kMaxPacketBytes;
  peer_ = enet_host_connect(host_, &address, kChannelCount, 0);
  if (!peer_) {
    Debug::LogError("RoomClient: ENet has no peer slot for the room server");
    enet_host_destroy(host_);
    host_ = nullptr;
    cannotOpen_ = true;
    return;
  }
  enet_peer_timeout(peer_, 0, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
  state_ = State::Connecting;
  // The connect timeout counts from here, so time spent looking up the host name is not part of
  // it.
  connectingSince_ = Clock::now();
  disconnectAsked_ = false;
  refusal_.clear();
}

void RoomClient::Disconnect() {
  lookup_.reset();  // a connection still looking up its host is dropped with it
  cannotOpen_ = false;
  if (!peer_ || disconnectAsked_) return;
  // enet_peer_disconnect throws away what ENet still has queued for the peer, so messages in the
  // outbox must go out first. Once connected, the end comes as a DISCONNECT event in Service, and
  // disconnectAsked_ makes its cause ByClient.
  Flush();
  disconnectAsked_ = true;
  enet_peer_disconnect(peer_, 0);
}

void RoomClient::SetSendRate(int perSecond) { sendInterval_ = Interval(perSecond); }
void RoomClient::SetSerializationRate(int perSecond) { serializeInterval_ = Interval(perSecond); }

void RoomClient::AddCallbackTarget(NetworkCallbacks* target) {
  if (std::find(targets_.begin(), targets_.end(), target) == targets_.end())
    targets_.push_back(target);
}

void RoomClient::RemoveCallbackTarget(NetworkCallbacks* target) { std::erase(targets_, target); }

// Callbacks may add or remove targets, which would invalidate an iteration over targets_ itself.
// The second lookup skips a target removed during the round, which may no longer exist: with A, B
// and C registered, if A removes B, then only A and C are called. A target added meanwhile waits
// for the next callback.
void RoomClient::Deliver(const std::function<void(NetworkCallbacks&)>& call) {
  const std::vector<NetworkCallbacks*> snapshot = targets_;
  for (NetworkCallbacks* t : snapshot)
    if (std::find(targets_.begin(), targets_.end(), t) != targets_.end()) call(*t);
}

// --- pumping ---------------------------------------------------------------------------------

void RoomClient::Service() {
  if (lookup_) FinishLookup();
  // The flag is cleared before the callbacks run, so a target may connect again from
  // OnDisconnected, and a new failure set there is kept for the next Service.
  if (std::exchange(cannotOpen_, false)) {
    Deliver([](NetworkCallbacks& t) { t.OnDisconnected(DisconnectCause::CannotConnect, ""); });
    return;
  }
  ENetEvent event;
  // host_ is tested on each round because a handler can close the connection or, through
  // ConnectTo, replace it. The zero timeout polls without holding up the frame.
  while (host_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // The state must change before Flush, which holds the outbox back while Connecting.
        // Flushing here sends the greeting at once instead of at the next send interval.
        state_ = State::Greeting;
        Queue(Hello{settings_.appId, settings_.appVersion, settings_.ticket});
        Flush();
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        OnPacket(event.packet->data, event.packet->dataLength);
        // A received packet belongs to the receiver and no longer to the host, so it is freed here
        // even if a callback in OnPacket has closed that host.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        OnDisconnectEvent(event.data);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  if (!host_) return;
  // ENet times wrap; a receive time "after now" (the host's clock runs ahead) is no silence.
  const enet_uint32 silent = enet_time_get() - (peer_ ? peer_->lastReceiveTime : 0);
  // Before the handshake nothing has been received, so the connect timeout below judges that state
  // instead. enet_peer_reset drops the peer without raising a DISCONNECT event, which is why
  // OnDisconnectEvent is called directly.
  if (peer_ && state_ != State::Connecting && silent < 0x80000000u && silent > kSilenceMs) {
    enet_peer_reset(peer_);
    OnDisconnectEvent(0);  // as a timeout
    return;
  }
  const Clock::time_point now = Clock::now();
  // Not on the master server in time, whether the handshake or the greeting never came (a
  // host that keeps the connection alive but never greets is no room server either).
  if ((state_ == State::Connecting || state_ == State::Greeting) &&
      now - connectingSince_ > kConnectTimeout) {
    // connectingSince_ is not restarted when the handshake succeeds, so both steps share the four
    // seconds: a handshake after 3 s leaves 1 s for the greeting.
    enet_peer_reset(peer_);
    state_ = State::Connecting;  // so the cause is CannotConnect
    OnDisconnectEvent(0);
    return;
  }
  // The next time counts from now, not from the missed due time, so a long frame is not followed
  // by a burst. Writes fall on frame starts: at 40 per second (25 ms) and 60 frames per second,
  // the frame at 16.7 ms is too early and the one at 33.3 ms writes. Streams are written before
  // the flush below so that they can leave in the same pump.
  if (InRoom() && now >= nextSerialize_) {
    nextSerialize_ = now + serializeInterval_;
    WriteStreams();
  }
  if (now >= nextSend_) {
    nextSend_ = now + sendInterval_;
    Flush();
  }
}

// Encoding happens now, so the queued bytes do not depend on what the caller does with its values
// later. The flag remembers which messages may be lost.
void RoomClient::Queue(const ClientMessage& message) {
  outbox_.push_back({Encode(message), std::holds_alternative<Stream>(message)});
}

// While Connecting, the outbox is kept for a later flush. Streams go unreliably on their own
// channel, where a lost one is replaced by the next; the rest is reliable and keeps its order.
void RoomClient::Flush() {
  if (peer_ && state_ != State::Connecting) {
    for (const Outgoing& o : outbox_) {
      ENetPacket* packet = enet_packet_create(o.bytes.data(), o.bytes.size(),
                                              o.stream ? 0 : ENET_PACKET_FLAG_RELIABLE);
      // ENet takes ownership of the packet only when the send succeeds; a refused one must be
      // freed here.
      if (enet_peer_send(peer_, o.stream ? kStreamChannel : kReliableChannel, packet) != 0)
        enet_packet_destroy(packet);
    }
    outbox_.clear();
  }
  if (host_) enet_host_flush(host_);
}

// The order of the tests decides the cause. A refusal comes first because the connection's end
// merely follows from it, and a disconnect this game asked for outranks the state and the server's
// code.
void RoomClient::OnDisconnectEvent(std::uint32_t data) {
  DisconnectCause cause;
  if (!refusal_.empty())
    cause = DisconnectCause::RefusedByServer;
  else if (disconnectAsked_)
    cause = DisconnectCause::ByClient;
  else if (state_ == State::Connecting)
    cause = DisconnectCause::CannotConnect;
  else if (data == kDisconnectByServer)
    cause = DisconnectCause::ByServer;
  else
    cause = DisconnectCause::TimedOut;
  // Close runs before the callbacks so that a target can reconnect from OnDisconnected. Such a
  // reconnect may reach Open, which clears refusal_, so the remaining targets are given this copy.
  const std::string reason = refusal_;
  Close();
  Deliver([&](NetworkCallbacks& t) { t.OnDisconnected(cause, reason); });
}

// Tells the server nothing and delivers no callback; callers that want either do it themselves. A
// pending lookup_ is left alone, and waiting AllocateViewID callbacks are dropped without being
// called.
void RoomClient::Close() {
  cannotOpen_ = false;
  ClearRoom();
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
  peer_ = nullptr;
  state_ = State::Disconnected;
  outbox_.clear();
  viewIdWaiters_.clear();
  playerId_.clear();
}

// --- rooms -----------------------------------------------------------------------------------

void RoomClient::JoinRandomRoom() {
  // Inside a member function the bare name finds the method, so the message type of the same name
  // needs its protocol:: prefix.
  if (IsConnected())
    Queue(protocol::JoinRandomRoom{});
  else
    Debug::LogWarning("RoomClient: JoinRandomRoom while not connected; connect first");
}

void RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  if (!IsConnected()) {
    Debug::LogWarning("RoomClient: CreateRoom while not connected; connect first");
    return;
  }
  // The wire field has 8 bits: clamping turns 300 into 255, where a plain cast would give 44.
  Queue(protocol::CreateRoom{
      name, static_cast<std::uint8_t>(std::clamp(options.maxPlayers, 0, 255)), options.isVisible});
}

void RoomClient::JoinRoom(const std::string& name) {
  if (IsConnected())
    Queue(protocol::JoinRoom{name});
  else
    Debug::LogWarning("RoomClient: JoinRoom while not connected; connect first");
}

void RoomClient::LeaveRoom() {
  // state_ stays InRoom until the server's LeftRoom arrives, so leaving_ is what stops a second
  // request in between. ClearRoom resets it.
  if (!InRoom() || leaving_) return;
  leaving_ = true;
  Queue(protocol::LeaveRoom{});
}

void RoomClient::CloseRoom() {
  if (!RequireRoom("CloseRoom")) return;
  // The server takes only the master's request; another game's room stays open until the
  // master's close comes back as RoomOpenChanged.
  if (isMasterClient()) open_ = false;
  Queue(protocol::CloseRoom{});
}

void RoomClient::RaiseEvent(std::uint8_t code, std::vector<NetworkValue> content,
                            EventReceivers receivers) {
  if (RequireRoom("RaiseEvent")) Queue(protocol::RaiseEvent{code, receivers, std::move(content)});
}

bool RoomClient::RequireRoom(const char* operation) const {
  if (InRoom()) return true;
  Debug::LogWarning(Str("RoomClient: ", operation, " outside a room; nothing sent"));
  return false;
}

// Destroys the objects OnCreated built; scene views are not in created_ and stay. An entry may be
// null because its object was destroyed earlier. state_ is not touched, so the caller must set it.
// The last stream numbers go too, since senders in the next room may count from lower ones.
void RoomClient::ClearRoom() {
  for (const Ref<GameObject>& g : created_)
    if (g) ra::Destroy(g.get());
  created_.clear();
  viewCache_.clear();
  lastStreamIn_.clear();
  actors_.clear();
  roomName_.clear();
  actor_ = master_ = 0;
  open_ = false;
  leaving_ = false;
}

// --- views -----------------------------------------------------------------------------------

bool RoomClient::IsMine(int viewID) const {
  // Integer division by 1000 gives the owner: 2001 belongs to actor 2, and 999 gives 0, the room,
  // whose views are the master client's.
  const int owner = viewID / kViewsPerActor;
  if (owner == 0) return isMasterClient();
  return InRoom() && owner == actor_;
}

void RoomClient::SendRpc(int viewID, const std::string& method, RpcTarget target,
                         std::vector<NetworkValue> args) {
  if (!RequireRoom(Str("remote call \"", method, "\"").c_str())) return;
  // The local share runs at once, before anything is queued, and must do so before args is moved
  // into the message below. A master calling MasterClient is the whole audience, so that call is
  // not sent. With All, a missing local view is logged and the call still goes out.
  const bool runHere =
      target == RpcTarget::All || (target == RpcTarget::MasterClient && isMasterClient());
  if (runHere) {
    if (NetworkView* view = FindView(viewID))
      NetworkCallables::Get().Dispatch(*view->gameObject(), method, args, "this game");
    else
      Debug::LogError(Str("remote call \"", method, "\" for view ", viewID,
                          ": this game has no view with that id; not run"));
    if (target == RpcTarget::MasterClient) return;
  }
  Queue(protocol::SendRpc{viewID, target, method, std::move(args)});
}

void RoomClient::AllocateViewID(std::function<void(int viewID)> done) {
  if (!RequireRoom("AllocateViewID")) return;
  // Answers are matched to waiters purely by order, first in, first out, so this push and the
  // queued request must stay paired.
  viewIdWaiters_.push_back(std::move(done));
  Queue(AllocateViewId{});
}

void RoomClient::InstantiateOnNetwork(const std::string& prefab, Vector3 position,
                                      Quaternion rotation, int group) {
  if (RequireRoom("networked creation"))
    Queue(InstantiatePrefab{prefab, ToWire(position), ToWire(rotation),
                            static_cast<std::uint8_t>(std::clamp(group, 0, 255))});
}

void RoomClient::DestroyOnNetwork(int viewID) {
  if (RequireRoom("networked removal")) Queue(DestroyView{viewID});
}

// A cached view counts only if it still exists and still has this id; otherwise the entry is
// erased and the views are searched again. That search also caches the other views it meets.
// try_emplace keeps existing entries, so of two views with one id, the first found is cached. Id 0
// means unassigned and is not matched. A miss is not remembered, so repeated calls for an absent
// id search each time.
NetworkView* RoomClient::FindView(int viewID) {
  if (auto it = viewCache_.find(viewID); it != viewCache_.end()) {
    if (NetworkView* v = it->second.get(); v && v->viewID == viewID) return v;
    viewCache_.erase(it);
  }
  std::vector<NetworkView*> views;
  if (root_)
    views = root_->GetComponentsInChildren<NetworkView>(true);
  else if (Engine::HasCurrent())
    views = Engine::Current().FindObjectsOfType<NetworkView>(true);
  NetworkView* found = nullptr;
  for (NetworkView* v : views) {
    if (v->viewID == 0) continue;
    viewCache_.try_emplace(v->viewID, v);
    if (v->viewID == viewID && !found) found = v;
  }
  return found;
}

void RoomClient::WriteStreams() {
  if (actors_.size() < 2) return;  // no one to read them
  std::vector<NetworkView*> views;
  if (root_)
    views = root_->GetComponentsInChildren<NetworkView>();
  else
    views = Engine::Current().FindObjectsOfType<NetworkView>();
  for (NetworkView* view : views) {
    if (view->viewID == 0 || view->observed.empty() || !IsMine(view->viewID)) continue;
    // The view's observed components share one stream with no separators, so the order and number
    // of values each writes are the format the reader relies on.
    NetworkStream stream(true);
    for (const Ref<Component>& c : view->observed)
      if (auto* observed = dynamic_cast<NetworkObserved*>(c.get()))
        observed->OnSerializeView(stream);
    // One counter serves the views together, so numbers rise for each view but with gaps: views
    // 1001 and 1002 get 1 and 2, then 3 and 4. The receiver needs only the rise.
    Queue(Stream{view->viewID, ++streamSeq_, stream.values()});
  }
}

// --- what arrives ----------------------------------------------------------------------------

void RoomClient::OnPacket(const std::uint8_t* data, std::size_t size) {
  auto decoded = DecodeServerMessage({data, size});
  if (!decoded) {
    Debug::LogError(Str("RoomClient: the room server ", settings_.host, ":", settings_.port,
                        " sent a malformed packet (", decoded.error, "); dropped"));
    return;
  }
  Handle(decoded.message);
}

void RoomClient::Handle(const ServerMessage& message) {
  // Each branch updates the room state before it delivers, so callbacks already see the new state.
  // The final static_assert depends on M, so a message type added to ServerMessage without a
  // branch here fails to compile.
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Welcome>) {
          playerId_ = m.playerId;
          state_ = State::OnMaster;
          Deliver([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<M, Refused>) {
          // OnDisconnectEvent takes a non-empty refusal_ as the sign of a refusal, so an empty
          // reason needs a substitute. The connection is not closed here; targets hear of it when
          // it ends.
          refusal_ = m.reason.empty() ? "refused" : m.reason;
          Debug::LogError(Str("RoomClient: the room server refused this game: ", refusal_));
        } else if constexpr (std::is_same_v<M, JoinedRoom>) {
          ClearRoom();
          roomName_ = m.name;
          actor_ = m.actor;
          master_ = m.master;
          open_ = m.open;
          actors_.insert(m.actors.begin(), m.actors.end());
          state_ = State::InRoom;
          Deliver([](NetworkCallbacks& t) { t.OnJoinedRoom(); });
        } else if constexpr (std::is_same_v<M, OperationFailed>) {
          const int code = static_cast<int>(m.code);
          Deliver([&](NetworkCallbacks& t) {
            switch (m.operation) {
              case Operation::CreateRoom:
                t.OnCreateRoomFailed(code, m.message);
                break;
              case Operation::JoinRoom:
                t.OnJoinRoomFailed(code, m.message);
                break;
              case Operation::JoinRandomRoom:
                t.OnJoinRandomFailed(code, m.message);
                break;
            }
          });
        } else if constexpr (std::is_same_v<M, PlayerEntered>) {
          actors_.insert(m.actor);
          Deliver([&](NetworkCallbacks& t) { t.OnPlayerEnteredRoom(m.actor); });
        } else if constexpr (std::is_same_v<M, PlayerLeft>) {
          actors_.erase(m.actor);
          const bool switched = m.master != master_;
          master_ = m.master;
          // Targets learn of the new master before they hear who left, and in both callbacks the
          // departed actor is already out of actors_.
          if (switched) Deliver([&](NetworkCallbacks& t) { t.OnMasterClientSwitched(m.master); });
          Deliver([&](NetworkCallbacks& t) { t.OnPlayerLeftRoom(m.actor); });
        } else if constexpr (std::is_same_v<M, LeftRoom>) {
          ClearRoom();
          state_ = State::OnMaster;
          Deliver([](NetworkCallbacks& t) { t.OnLeftRoom(); });
          Deliver([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
        } else if constexpr (std::is_same_v<M, RoomOpenChanged>) {
          open_ = m.open;
        } else if constexpr (std::is_same_v<M, EventRaised>) {
          Deliver([&](NetworkCallbacks& t) { t.OnEvent(m.code, m.content, m.sender); });
        } else if constexpr (std::is_same_v<M, Rpc>) {
          OnRpc(m);
        } else if constexpr (std::is_same_v<M, Created>) {
          OnCreated(m);
        } else if constexpr (std::is_same_v<M, Removed>) {
          if (NetworkView* view = FindView(m.viewId)) ra::Destroy(view->gameObject());
        } else if constexpr (std::is_same_v<M, ViewIdAllocated>) {
          if (viewIdWaiters_.empty()) return;
          // The waiter is moved out and removed before it is called, because it may call
          // AllocateViewID again or close the connection, and both change the queue.
          auto done = std::move(viewIdWaiters_.front());
          viewIdWaiters_.pop_front();
          if (m.viewId == 0)
            Debug::LogError(Str("RoomClient: actor ", actor_, " has no free view id left"));
          done(m.viewId);
        } else if constexpr (std::is_same_v<M, Stream>) {
          OnStream(m);
        } else {
          static_assert(std::is_same_v<M, void>, "every server message needs a handler");
        }
      },
      message);
}

void RoomClient::OnRpc(const Rpc& rpc) {
  // A call can arrive before its object exists here (a robot message ahead of the copy); it is
  // not run, and says so.
  NetworkView* view = FindView(rpc.viewId);
  if (!view) {
    Debug::LogError(Str("remote call \"", rpc.method, "\" from actor ", rpc.sender, " for view ",
                        rpc.viewId, ": this game has no view with that id; not run"));
    return;
  }
  NetworkCallables::Get().Dispatch(*view->gameObject(), rpc.method, rpc.args,
                                   Str("actor ", rpc.sender));
}

void RoomClient::OnCreated(const Created& m) {
  const Prefab prefab = Prefab::Load(m.prefab);
  GameObject* object = prefab.valid()
                           ? Instantiate(prefab, {m.position.x, m.position.y, m.position.z},
                                         {m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w},
                                         root_ ? root_->transform() : nullptr)
                           : nullptr;
  if (!object) {
    Debug::LogError(Str("RoomClient: networked creation of \"", m.prefab, "\" (view ", m.viewId,
                        ") from the room server: no such template; skipped"));
    return;
  }
  // A template may bring its own view with an observed list. One added here observes nothing, so
  // WriteStreams skips it, but remote calls can reach the object through its id.
  NetworkView* view = object->GetComponent<NetworkView>();
  if (!view) view = object->AddComponent<NetworkView>();
  view->viewID = m.viewId;
  // Assignment replaces an older entry for this id, so messages that follow the creation find the
  // new object without a search.
  viewCache_[m.viewId] = view;
  created_.push_back(object);
}

void RoomClient::OnStream(const Stream& m) {
  // Streams are unreliable, so numbers are kept per view: after 9, a late 7 or a repeated 9 is
  // ignored. A view's first stream is taken whatever its number.
  auto [it, fresh] = lastStreamIn_.try_emplace(m.viewId, m.seq);
  if (!fresh) {
    if (m.seq <= it->second) return;  // older than one already read
    it->second = m.seq;
  }
  // Streams for a view not built yet (the copy of a robot still on its way) are dropped.
  NetworkView* view = FindView(m.viewId);
  // A stream for a view this game owns is ignored, as it would overwrite the state this game
  // itself sends out.
  if (!view || IsMine(m.viewId)) return;
  NetworkStream stream(false, m.values);
  for (const Ref<Component>& c : view->observed)
    if (auto* observed = dynamic_cast<NetworkObserved*>(c.get())) observed->OnSerializeView(stream);
}

}  // namespace ra
