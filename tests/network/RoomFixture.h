#pragma once
// Games against the real room server: each game is a RoomClient installed in the fixture's
// engine, keeping its objects under its own root so that several games share one engine, and
// a recorder of the callbacks it gets. RawPeer speaks the wire format directly, for what a
// well-behaved client never sends.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "network/RoomServerProcess.h"
#include "platform/engine/Strings.h"
#include "platform/network/NetworkCallables.h"
#include "platform/network/NetworkCallbacks.h"
#include "platform/network/NetworkView.h"
#include "platform/network/RoomClient.h"
#include "platform/network/protocol/RoomProtocol.h"
#include "support/EngineFixture.h"

namespace ra::test {

// Writes every callback as one line.
class CallbackLog : public NetworkCallbacks {
 public:
  std::vector<std::string> lines;
  bool Has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  void OnConnectedToMaster() override { lines.push_back("connected"); }
  void OnDisconnected(DisconnectCause cause, const std::string& reason) override {
    lines.push_back(Str("disconnected ", DisconnectCauseName(cause), ": ", reason));
  }
  void OnJoinedRoom() override { lines.push_back("joined"); }
  void OnCreateRoomFailed(int code, const std::string& message) override {
    lines.push_back(Str("create failed ", code, " ", message));
  }
  void OnJoinRoomFailed(int code, const std::string& message) override {
    lines.push_back(Str("join failed ", code, " ", message));
  }
  void OnJoinRandomFailed(int code, const std::string& message) override {
    lines.push_back(Str("random failed ", code, " ", message));
  }
  void OnLeftRoom() override { lines.push_back("left"); }
  void OnPlayerEnteredRoom(int actor) override { lines.push_back(Str("entered ", actor)); }
  void OnPlayerLeftRoom(int actor) override { lines.push_back(Str("player left ", actor)); }
  void OnMasterClientSwitched(int actor) override { lines.push_back(Str("master ", actor)); }
  void OnEvent(std::uint8_t code, const std::vector<NetworkValue>& content, int sender) override {
    lines.push_back(Str("event ", static_cast<int>(code), " from ", sender, " with ",
                        content.size(), " values"));
  }
};

// A component with one remote-callable method: it notes what it was told, in order.
class Notebook : public Component {
 public:
  std::vector<std::string> notes;
  void Note(const std::string& text) { notes.push_back(text); }
};

class RoomFixture : public EngineFixture {
 protected:
  explicit RoomFixture(std::vector<std::string> serverArgs = {}) : server_(std::move(serverArgs)) {}

  struct Game {
    RoomClient* client;
    GameObject* root;
    std::unique_ptr<CallbackLog> log;
  };

  static void SetUpTestSuite() {
    static bool registered = false;
    if (!registered) NetworkCallables::Get().Add("Note", &Notebook::Note);
    registered = true;
  }

  // A connected game (on the master server), or a failed expectation.
  Game& Connect(const std::string& name, const std::string& ticket = "") {
    Game& g = AddGame(name, ticket);
    g.client->ConnectUsingSettings();
    EXPECT_TRUE(FramesUntil([&] { return g.client->IsConnected(); })) << name << " never connected";
    return g;
  }
  Game& AddGame(const std::string& name, const std::string& ticket = "",
                const std::string& version = "", const std::string& host = "") {
    NetworkSettings settings = NetworkSettings::FromConfig();
    settings.port = server_.port();
    if (!host.empty()) settings.host = host;
    settings.ticket = ticket;
    if (!version.empty()) settings.appVersion = version;
    auto client = std::make_unique<RoomClient>(settings);
    client->SetSendRate(200);
    client->SetSerializationRate(50);
    Game g{engine().AddSystem(std::move(client)), GameObject::Create(name),
           std::make_unique<CallbackLog>()};
    g.client->SetSceneRoot(g.root);
    g.client->AddCallbackTarget(g.log.get());
    games_.push_back(std::move(g));
    return games_.back();
  }
  // Two games in one room "duel": a created it (actor 1, master), b joined (actor 2).
  std::pair<Game*, Game*> Duel(int maxPlayers = 2) {
    Game& a = Connect("A");
    Game& b = Connect("B");
    a.client->CreateRoom("duel", {maxPlayers, true});
    EXPECT_TRUE(FramesUntil([&] { return a.client->InRoom(); }));
    b.client->JoinRoom("duel");
    EXPECT_TRUE(FramesUntil([&] { return b.client->InRoom() && a.client->PlayerCount() == 2; }));
    return {&a, &b};
  }
  // A scene view of `game` with a Notebook, the same id in every game.
  Notebook* Scene(Game& game, int viewID) {
    GameObject* g = GameObject::Create("Match", game.root->transform());
    g->AddComponent<NetworkView>()->viewID = viewID;
    return g->AddComponent<Notebook>();
  }

  // Runs frames for `seconds`, for checks that something does not happen.
  void PumpFor(double seconds) {
    FramesUntil([] { return false; }, seconds);
  }

  // What every game heard and what the server logged, for a failed wait: a wait that runs out
  // says only that, where these lines say which answer came instead, or that none did.
  std::string Heard() {
    std::string all = "callbacks:\n";
    for (const Game& g : games_) {
      all += "  " + g.root->name + ":";
      for (const std::string& line : g.log->lines) all += " [" + line + "]";
      all += "\n";
    }
    return all + "room server:\n" + server_.output();
  }

  RoomServerProcess server_;
  std::deque<Game> games_;
};

// An ENet connection that sends whatever bytes a test gives it.
class RawPeer {
 public:
  explicit RawPeer(int port) {
    host_ = enet_host_create(nullptr, 1, protocol::kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    peer_ = enet_host_connect(host_, &address, protocol::kChannelCount, 0);
    ENetEvent event;
    connected_ =
        enet_host_service(host_, &event, 3000) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    // Counted drops must not depend on ENet thinning unreliable packets on a busy machine.
    if (connected_) enet_peer_throttle_configure(peer_, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
  }
  ~RawPeer() {
    // Leaves without a goodbye when Vanish() did not already: the server must notice.
    if (host_) enet_host_destroy(host_);
  }
  bool connected() const { return connected_; }

  void SendBytes(const std::vector<std::uint8_t>& bytes,
                 std::uint8_t channel = protocol::kReliableChannel) {
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(),
                           channel == protocol::kStreamChannel ? 0 : ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(peer_, channel, p);
    enet_host_flush(host_);
  }
  void Send(const protocol::ClientMessage& m) {
    SendBytes(protocol::Encode(m), std::holds_alternative<protocol::Stream>(m)
                                       ? protocol::kStreamChannel
                                       : protocol::kReliableChannel);
  }
  // Services the connection for `ms` milliseconds, collecting what arrives.
  void Pump(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (host_ && std::chrono::steady_clock::now() < end) {
      ENetEvent event;
      if (enet_host_service(host_, &event, 5) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
        auto d = protocol::DecodeServerMessage({event.packet->data, event.packet->dataLength});
        if (d) received.push_back(std::move(d.message));
        enet_packet_destroy(event.packet);
      }
    }
  }
  template <class M>
  bool Got() const {
    for (const auto& m : received)
      if (std::holds_alternative<M>(m)) return true;
    return false;
  }
  // Gone without a word, as a killed game would be.
  void Vanish() {
    enet_host_destroy(host_);
    host_ = nullptr;
  }

  std::vector<protocol::ServerMessage> received;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

}  // namespace ra::test
