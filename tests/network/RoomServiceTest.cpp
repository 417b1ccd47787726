// The room client against the real room server on loopback: rooms, master hand-over, remote
// call order, ownership, dead peers, and packets no game should send.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "network/RoomFixture.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"
#include "platform/network/NetworkTransformSync.h"
#include "platform/services/Config.h"

namespace ra::test {
namespace {

using protocol::FailCode;

// Each test has its own fixture and so its own server process: counters start from zero and room
// names can be used again from test to test.
class RoomServiceTest : public RoomFixture {};

// A host name is looked up off the frame thread, and the connection opens once it answers; a
// name that resolves to nothing is said naming where it came from, and ends the attempt as a
// server that never answered, so the game asks again or elsewhere instead of waiting for ever
// (the build's setting, or a server the room directory named, which took the game off its own).
TEST_F(RoomServiceTest, AHostNameIsLookedUpOffTheFrameThread) {
  Game& byName = AddGame("ByName", "", "", "localhost");
  byName.client->ConnectUsingSettings();
  EXPECT_TRUE(FramesUntil([&] { return byName.client->IsConnected(); }));
  const std::string cannot = "disconnected CannotConnect: ";
  Game& nowhere = AddGame("Nowhere", "", "", "no-such-host.invalid");
  nowhere.client->ConnectUsingSettings();
  EXPECT_TRUE(FramesUntil([&] { return nowhere.log->Has(cannot); }, 30)) << Heard();
  EXPECT_TRUE(log_.Contains(
      "cannot resolve the room server's host \"no-such-host.invalid\" (config rooms.host)"));
  EXPECT_FALSE(nowhere.client->IsConnected());
  ASSERT_TRUE(byName.client->ConnectTo("no-such-host.invalid", server_.port(), ""));
  EXPECT_TRUE(FramesUntil([&] { return byName.log->Has(cannot); }, 30)) << Heard();
  EXPECT_TRUE(log_.Contains(
      "cannot resolve the room server's host \"no-such-host.invalid\" (named by the room "
      "directory)"));
  EXPECT_FALSE(byName.client->IsConnected());
}

// A port beyond 16 bits is refused, not cut to its low bits.
TEST_F(RoomServiceTest, APortOutsideTheUdpRangeIsRefusedNamingTheSetting) {
  const auto file = data_.path() / "robot-arena.json";
  for (const char* port : {"70000", "0", "-1"}) {
    SCOPED_TRACE(port);
    std::ofstream(file) << R"({"rooms": {"host": "127.0.0.1", "port": )" << port << "}}";
    ASSERT_TRUE(Config::Load(file));
    log_.Clear();
    EXPECT_EQ(NetworkSettings::FromConfig().port, NetworkSettings{}.port);
    EXPECT_TRUE(log_.Contains(Str("\"rooms.port\" is ", port, ", which is no UDP port")));
  }
  Config::Load(install::ConfigFile());
}

// Goes through the ways a room can refuse a player, changing one condition at a time so that each
// message has one possible cause.
TEST_F(RoomServiceTest, RoomKindsAndJoinFailures) {
  Game& a = Connect("A");
  Game& b = Connect("B");
  Game& c = Connect("C");
  // A private room: joinable by name only.
  a.client->CreateRoom("4711", {2, false});
  ASSERT_TRUE(FramesUntil([&] { return a.client->InRoom(); }));
  EXPECT_EQ(a.client->LocalActor(), 1);
  EXPECT_TRUE(a.client->isMasterClient());
  EXPECT_EQ(a.client->PlayerCount(), 1);
  EXPECT_TRUE(a.client->RoomIsOpen());

  // One request that must fail: who asks, how, and the exact callback line expected in that game's
  // log.
  struct Case {
    const char* what;
    Game* who;
    std::function<void()> ask;
    std::string expected;
  } before[] = {
      {"random join finds no listed room", &b, [&] { b.client->JoinRandomRoom(); },
       Str("random failed ", int(FailCode::NoRandomRoom), " No open room is free.")},
      {"missing room", &b, [&] { b.client->JoinRoom("999"); },
       Str("join failed ", int(FailCode::NoSuchRoom), " There is no room with that code.")},
      {"taken name", &b,
       [&] {
         b.client->CreateRoom("4711", {2, true});
       },
       Str("create failed ", int(FailCode::NameTaken), " A room with that name already exists.")},
      {"empty name", &b,
       [&] {
         b.client->CreateRoom("", {2, true});
       },
       Str("create failed ", int(FailCode::BadRequest), " A room name is 1 to 64 characters.")},
      {"no players", &b,
       [&] {
         b.client->CreateRoom("x", {0, true});
       },
       Str("create failed ", int(FailCode::BadRequest), " A room holds 1 to 16 players.")},
      {"already in a room", &a, [&] { a.client->JoinRoom("4711"); },
       Str("join failed ", int(FailCode::AlreadyInRoom), " Leave the current room first.")},
  };
  // Clears the log before asking, so a line left by an earlier case cannot satisfy this one. The
  // match is on the whole line, code and text.
  auto check = [&](Case& k) {
    Game& who = *k.who;
    who.log->lines.clear();
    k.ask();
    EXPECT_TRUE(FramesUntil([&] { return who.log->Has(k.expected); }))
        << k.what << ": got " << (who.log->lines.empty() ? "nothing" : who.log->lines.back());
  };
  // These run while A is alone in a room for two, so the random join fails because the room is
  // unlisted, not because it is full.
  for (Case& k : before) check(k);

  b.client->JoinRoom("4711");
  // B's own join and the notice to A are separate messages, so the wait covers both.
  ASSERT_TRUE(FramesUntil([&] { return b.client->InRoom() && a.log->Has("entered 2"); }));
  EXPECT_EQ(b.client->LocalActor(), 2);
  EXPECT_EQ(b.client->PlayerCount(), 2);
  EXPECT_EQ(b.client->roomName(), "4711");
  EXPECT_FALSE(b.client->isMasterClient());

  // A and B now fill both places, which makes C the one too many.
  Case full{"full room", &c, [&] { c.client->JoinRoom("4711"); },
            Str("join failed ", int(FailCode::RoomFull), " The room is full.")};
  check(full);
  // Closed, and with a free place once B has gone: still refused.
  a.client->CloseRoom();
  // B hears of the closing from the server, so once B sees it the server has already closed the
  // room.
  ASSERT_TRUE(FramesUntil([&] { return !b.client->RoomIsOpen(); }));
  b.client->LeaveRoom();
  // A counting one player shows that a place is free again, which leaves the closed state as the
  // reason for the next refusal.
  ASSERT_TRUE(FramesUntil([&] { return b.log->Has("left") && a.client->PlayerCount() == 1; }));
  EXPECT_EQ(b.log->lines.back(), "connected") << "back on the master server after leaving";
  EXPECT_EQ(b.client->roomName(), "") << "no room code to share or invite to once out";
  Case closed{"closed room", &c, [&] { c.client->JoinRoom("4711"); },
              Str("join failed ", int(FailCode::RoomClosed), " The room is closed.")};
  check(closed);

  // A listed room is found by a random join.
  c.client->CreateRoom("public", {2, true});
  ASSERT_TRUE(FramesUntil([&] { return c.client->InRoom(); }));
  // The other room, "4711", is unlisted and closed, so "public" is the one room this can find.
  b.client->JoinRandomRoom();
  ASSERT_TRUE(FramesUntil([&] { return b.client->InRoom(); }));
  EXPECT_EQ(b.client->roomName(), "public");
  // A still holds "4711" open as a room, and B and C share "public".
  EXPECT_EQ(server_.Metric("rooms_rooms"), 2);
}

// Both games ask to close the room when it fills; only the master's request counts.
TEST_F(RoomServiceTest, OnlyTheMasterClosesItsRoom) {
  auto [a, b] = Duel(3);
  b->client->CloseRoom();
  Game& c = Connect("C");
  c.client->JoinRoom("duel");
  ASSERT_TRUE(FramesUntil([&] { return c.client->InRoom(); })) << "B closed A's room?\n" << Heard();
  EXPECT_TRUE(a->client->RoomIsOpen());
  c.client->LeaveRoom();
  // Back on the master server ("left", then "connected") before it asks again.
  ASSERT_TRUE(FramesUntil([&] {
    return c.log->Has("left") && c.log->lines.back() == "connected" && a->log->Has("player left 3");
  })) << Heard();
  a->client->CloseRoom();
  ASSERT_TRUE(FramesUntil([&] { return !b->client->RoomIsOpen(); })) << Heard();
  c.log->lines.clear();
  c.client->JoinRoom("duel");
  // The first answer is the refusal.
  ASSERT_TRUE(FramesUntil([&] { return !c.log->lines.empty(); })) << Heard();
  EXPECT_EQ(c.log->lines.front(),
            Str("join failed ", int(FailCode::RoomClosed), " The room is closed."))
      << Heard();
}

TEST_F(RoomServiceTest, MasterPassesToTheLowestActorAndEmptyRoomsClose) {
  // Room for three, so that two players remain to agree on a new master after the first leaves.
  auto [a, b] = Duel(3);
  // The pointers a and b stay valid here: the fixture keeps games in a deque, and adding at its
  // end does not move the others.
  Game& c = Connect("C");
  c.client->JoinRoom("duel");
  ASSERT_TRUE(FramesUntil([&] { return c.client->InRoom() && b->client->PlayerCount() == 3; }));
  EXPECT_EQ(c.client->LocalActor(), 3);
  EXPECT_EQ(c.client->masterActor(), 1);

  a->client->LeaveRoom();
  // There is no second wait for the master change, so its callback has to be in both logs by the
  // time the departure is.
  ASSERT_TRUE(
      FramesUntil([&] { return b->log->Has("player left 1") && c.log->Has("player left 1"); }));
  EXPECT_TRUE(b->log->Has("master 2"));
  EXPECT_TRUE(c.log->Has("master 2"));
  EXPECT_TRUE(b->client->isMasterClient());
  EXPECT_FALSE(c.client->isMasterClient());
  // A scene view belongs to the master client.
  EXPECT_TRUE(b->client->IsMine(1));
  // Ownership of view 1 follows the master role: B has it now, and C must not claim it too.
  EXPECT_FALSE(c.client->IsMine(1));

  b->client->LeaveRoom();
  c.client->LeaveRoom();
  ASSERT_TRUE(FramesUntil([&] { return !b->client->InRoom() && !c.client->InRoom(); }));
  // Waits for the server's own line, so the gauge is read after the room has gone.
  EXPECT_FALSE(server_.WaitForLine("room \"duel\" closed").empty());
  EXPECT_EQ(server_.Metric("rooms_rooms"), 0);
  // The name is free again, and actors start from 1 in the new room.
  c.client->CreateRoom("duel", {2, true});
  ASSERT_TRUE(FramesUntil([&] { return c.client->InRoom(); }));
  EXPECT_EQ(c.client->LocalActor(), 1);
}

// Sends one differently worded note per target, then counts in both games who ran which.
TEST_F(RoomServiceTest, RemoteCallTargetsAndOrder) {
  auto [a, b] = Duel();
  // Both views have id 1, which is how a call sent in one game finds its counterpart in the other.
  Notebook* na = Scene(*a, 1);
  Notebook* nb = Scene(*b, 1);
  // All and a master client call sent by the master run at once, before any pump.
  a->client->SendRpc(1, "Note", RpcTarget::All, {std::string("all")});
  a->client->SendRpc(1, "Note", RpcTarget::MasterClient, {std::string("master-own")});
  EXPECT_EQ(na->notes, (std::vector<std::string>{"all", "master-own"}));
  a->client->SendRpc(1, "Note", RpcTarget::Others, {std::string("others")});
  b->client->SendRpc(1, "Note", RpcTarget::MasterClient, {std::string("to-master")});
  b->client->SendRpc(1, "Note", RpcTarget::Others, {std::string("from-b")});
  // Both send through the server at the same time: both games see one order.
  for (int i = 0; i < 5; ++i) {
    // Sender and receiver both run these when the server sends them back, so neither game may run
    // its own calls early.
    a->client->SendRpc(1, "Note", RpcTarget::AllViaServer, {Str("a", i)});
    b->client->SendRpc(1, "Note", RpcTarget::AllViaServer, {Str("b", i)});
  }
  // Picks out the ordered calls by length: "a0" to "b4" have two characters, while every other
  // note here is longer.
  auto via = [](const Notebook* n) {
    std::vector<std::string> out;
    for (const std::string& s : n->notes)
      if (s.size() == 2) out.push_back(s);
    return out;
  };
  ASSERT_TRUE(FramesUntil([&] { return via(na).size() == 10 && via(nb).size() == 10; }));
  // Gives a duplicate or a wrongly addressed call time to arrive before the counts are compared.
  PumpFor(0.1);
  // Any mix of a and b calls is fine, such as a0 b0 a1, as long as both games ran the same one.
  EXPECT_EQ(via(na), via(nb));
  // Each sender's own calls keep their order.
  std::vector<std::string> fromA;
  for (const std::string& s : via(nb))
    if (s[0] == 'a') fromA.push_back(s);
  EXPECT_EQ(fromA, (std::vector<std::string>{"a0", "a1", "a2", "a3", "a4"}));

  auto has = [](const Notebook* n, const char* s) {
    // Counts rather than searches, so a call that ran twice fails as well as one that never ran.
    return std::count(n->notes.begin(), n->notes.end(), s);
  };
  EXPECT_EQ(has(na, "all"), 1);  // not echoed back
  EXPECT_EQ(has(nb, "all"), 1);
  EXPECT_EQ(has(nb, "master-own"), 0);
  EXPECT_EQ(has(nb, "others"), 1);
  EXPECT_EQ(has(na, "others"), 0);
  EXPECT_EQ(has(na, "to-master"), 1);
  EXPECT_EQ(has(nb, "to-master"), 0);
  EXPECT_EQ(has(na, "from-b"), 1);
  EXPECT_EQ(has(nb, "from-b"), 0);
}

TEST_F(RoomServiceTest, CallsForMissingViewsOrMethodsAreNotRun) {
  auto [a, b] = Duel();
  Notebook* nb = Scene(*b, 1);
  // Drops earlier log lines, so the messages found below come from these calls.
  log_.Clear();
  a->client->SendRpc(2001, "Note", RpcTarget::Others, {std::string("no copy yet")});
  // View 1 exists in B's game, but its Notebook has no method of this name.
  a->client->SendRpc(1, "AdHealth", RpcTarget::Others, {100});
  // Marks the end: calls from one sender keep their order, so once this note is there the two bad
  // calls have been dealt with, and they have not blocked a good one.
  a->client->SendRpc(1, "Note", RpcTarget::Others, {std::string("after")});
  ASSERT_TRUE(FramesUntil([&] { return !nb->notes.empty(); }));
  EXPECT_EQ(nb->notes, std::vector<std::string>{"after"});
  EXPECT_TRUE(
      log_.Contains("remote call \"Note\" from actor 1 for view 2001: this game has no "
                    "view with that id; not run"));
  EXPECT_TRUE(log_.Contains("remote call \"AdHealth\" from actor 1 on view 1"));
}

// Events are checked by code, sender and number of values, for each kind of receiver.
TEST_F(RoomServiceTest, RoomEventsReachTheirReceivers) {
  auto [a, b] = Duel();
  // All includes the sender, so B must log its own event too.
  b->client->RaiseEvent(1, {}, EventReceivers::All);
  a->client->RaiseEvent(7, {NetworkValue(3), NetworkValue(std::string("x"))},
                        EventReceivers::Others);
  b->client->RaiseEvent(9, {}, EventReceivers::MasterClient);
  ASSERT_TRUE(FramesUntil([&] {
    return a->log->Has("event 1 from 2 with 0 values") &&
           b->log->Has("event 1 from 2 with 0 values") &&
           b->log->Has("event 7 from 1 with 2 values") &&
           a->log->Has("event 9 from 2 with 0 values");
  }));
  // The events must also stay away from those not addressed, which can be checked only after some
  // extra time.
  PumpFor(0.1);
  EXPECT_FALSE(a->log->Has("event 7 from 1 with 2 values"));
  EXPECT_FALSE(b->log->Has("event 9 from 2 with 0 values"));
}

TEST_F(RoomServiceTest, AKilledGameIsNoticedAndTheMasterPassesOn) {
  Game& b = Connect("B");
  RawPeer killed(server_.port());
  ASSERT_TRUE(killed.connected());
  killed.Send(protocol::Hello{"robot-arena", "2", ""});
  killed.Send(protocol::CreateRoom{"doomed", 2, true});
  killed.Pump(200);
  ASSERT_TRUE(killed.Got<protocol::JoinedRoom>());
  b.client->JoinRoom("doomed");
  ASSERT_TRUE(FramesUntil([&] { return b.client->InRoom(); }));
  EXPECT_FALSE(b.client->isMasterClient());
  killed.Vanish();
  // ENet gives a silent peer up after 5 s at most; the margin covers a loaded machine.
  ASSERT_TRUE(FramesUntil([&] { return b.log->Has("player left 1"); }, 8.0));
  EXPECT_TRUE(b.client->isMasterClient());
  EXPECT_EQ(b.client->PlayerCount(), 1);
}

// Covers three endings in turn: the client leaves, the server stops, and nobody answers a new
// attempt.
TEST_F(RoomServiceTest, DisconnectCausesNameWhoEndedTheConnection) {
  Game& a = Connect("A");
  Game& b = Connect("B");
  // B is in a room when the server stops, so the test can see the room state being cleared with
  // the connection.
  b.client->CreateRoom("duel", {2, true});
  ASSERT_TRUE(FramesUntil([&] { return b.client->InRoom(); }));
  a.client->Disconnect();
  ASSERT_TRUE(FramesUntil([&] { return !a.client->IsConnected() && !a.log->lines.empty(); }));
  // Nothing follows the colon because a plain disconnect carries no reason text.
  EXPECT_EQ(a.log->lines.back(), "disconnected ByClient: ");
  // Returns once the server process has ended, so the later connection attempt finds nothing
  // listening.
  server_.Stop();
  ASSERT_TRUE(FramesUntil([&] { return !b.client->IsConnected(); }));
  EXPECT_EQ(b.log->lines.back(), "disconnected ByServer: ");
  EXPECT_FALSE(b.client->InRoom());
  EXPECT_EQ(b.client->PlayerCount(), 0);
  // Connecting again starts afresh; with no server there is no answer.
  b.client->ConnectUsingSettings();
  // Waits for whichever line comes next; the check after it then rules out a "connected" in
  // between.
  ASSERT_TRUE(FramesUntil([&] { return b.log->lines.back() != "disconnected ByServer: "; }, 8.0));
  EXPECT_EQ(b.log->lines.back(), "disconnected CannotConnect: ");
}

TEST_F(RoomServiceTest, AKilledServerIsNoticedWithinFiveSeconds) {
  auto [a, b] = Duel();
  server_.Kill();
  // ENet alone noticed it 5.3 to 5.6 s later (its retransmissions back off); 4 s of silence
  // tell sooner.
  ASSERT_TRUE(FramesUntil([&] { return !a->client->IsConnected(); }, 5.0));
  EXPECT_EQ(a->log->lines.back(), "disconnected TimedOut: ");
  EXPECT_FALSE(a->client->InRoom());
}

// An ENet host on loopback that takes connections and keeps them alive (it answers ENet's own
// pings) but never says a word: a foreign program on the port a directory named, or a room
// server that does not greet. Serviced on a thread of its own until it goes.
class MuteServer {
 public:
  MuteServer() {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    host_ = enet_host_create(&address, 4, protocol::kChannelCount, 0, 0);
    if (!host_) return;
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
    thread_ = std::thread([this] {
      ENetEvent event;
      while (!stop_) {
        if (enet_host_service(host_, &event, 10) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) taken_ = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
    });
  }
  ~MuteServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (host_) enet_host_destroy(host_);
  }
  int port() const { return port_; }
  bool taken() const { return taken_; }  // a connection's handshake was answered

 private:
  ENetHost* host_ = nullptr;
  int port_ = 0;
  std::atomic<bool> stop_ = false, taken_ = false;
  std::thread thread_;
};

// A server that takes the connection but never greets keeps no game waiting: the game is not on
// its master in time, and gives it up as one that never answered.
TEST_F(RoomServiceTest, AServerThatNeverGreetsIsGivenUpAsOneThatNeverAnswered) {
  MuteServer mute;
  ASSERT_GT(mute.port(), 0);
  Game& g = AddGame("G");
  ASSERT_TRUE(g.client->ConnectTo("127.0.0.1", mute.port(), ""));
  EXPECT_TRUE(FramesUntil([&] { return !g.log->lines.empty(); }, 20)) << Heard();
  EXPECT_EQ(g.log->lines, std::vector<std::string>{"disconnected CannotConnect: "}) << Heard();
  EXPECT_TRUE(mute.taken()) << "the handshake was never answered, so this tested nothing new";
  EXPECT_FALSE(g.client->IsConnected());
}

TEST_F(RoomServiceTest, ConnectToMovesTheGameToAnotherServerAndSettingsBringItBack) {
  auto [a, b] = Duel();
  RoomServerProcess other;
  ASSERT_GT(other.port(), 0) << other.output();
  // Gone from the room at once, with a goodbye the first server hears (no 5 s time-out), and
  // no callback for a connection the game left itself.
  const std::size_t heard = a->log->lines.size();
  ASSERT_TRUE(a->client->ConnectTo("127.0.0.1", other.port(), ""));
  EXPECT_FALSE(a->client->IsConnected());
  EXPECT_FALSE(a->client->InRoom());
  ASSERT_TRUE(FramesUntil([&] { return a->client->IsConnected(); })) << other.output();
  EXPECT_EQ(std::vector<std::string>(a->log->lines.begin() + static_cast<long>(heard),
                                     a->log->lines.end()),
            std::vector<std::string>{"connected"});
  EXPECT_TRUE(FramesUntil([&] { return b->log->Has("player left 1"); }, 2.0));
  EXPECT_FALSE(a->client->ConnectTo("127.0.0.1", other.port(), "")) << "already there";
  // The build's server is the one ConnectUsingSettings goes back to.
  a->client->Disconnect();
  ASSERT_TRUE(FramesUntil([&] { return !a->client->IsConnected(); }));
  a->client->ConnectUsingSettings();
  ASSERT_TRUE(FramesUntil([&] { return a->client->IsConnected(); }));
  a->client->CreateRoom("back", {2, true});
  ASSERT_TRUE(FramesUntil([&] { return a->client->InRoom(); }));
  b->client->LeaveRoom();
  ASSERT_TRUE(FramesUntil([&] { return !b->client->InRoom(); }));
  b->client->JoinRoom("back");
  EXPECT_TRUE(FramesUntil([&] { return b->client->InRoom(); }));
}

TEST_F(RoomServiceTest, WrongApplicationVersionIsRefusedWithTheReason) {
  Game& g = AddGame("Old", "", "0.9");
  g.client->ConnectUsingSettings();
  ASSERT_TRUE(FramesUntil([&] { return !g.log->lines.empty(); }));
  EXPECT_EQ(g.log->lines[0],
            "disconnected RefusedByServer: this game is \"robot-arena\" version \"0.9\" but the "
            "server serves \"robot-arena\" version \"2\"; update the game");
  EXPECT_FALSE(g.client->IsConnected());
}

TEST_F(RoomServiceTest, StreamsMoveTheCopyAndOnlyTheOwnerMayWriteThem) {
  auto [a, b] = Duel(3);
  // A's robot and B's copy of it.
  auto robot = [](Game& g, Vector3 at) {
    GameObject* r = GameObject::Create("Robot", g.root->transform());
    auto* view = r->AddComponent<NetworkView>();
    view->viewID = 1001;
    view->observed.push_back(r->AddComponent<NetworkTransformSync>());
    r->transform()->SetPosition(at);
    return r;
  };
  GameObject* mine = robot(*a, {5, 0, 2});
  GameObject* copy = robot(*b, {0, 0, 0});
  ASSERT_TRUE(FramesUntil([&] {
    return Vector3::Distance(copy->transform()->position(), {5, 0, 2}) < 0.01f;
  }));
  EXPECT_EQ(mine->transform()->position().x, 5);  // the owner's is never read back

  // A third player writes A's robot's stream: the server drops it, never relays it.
  RawPeer forger(server_.port());
  forger.Send(protocol::Hello{"robot-arena", "2", ""});
  forger.Send(protocol::JoinRoom{"duel"});
  forger.Pump(200);
  ASSERT_TRUE(forger.Got<protocol::JoinedRoom>());
  const std::vector<NetworkValue> far = {99.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  for (std::uint32_t seq = 1; seq <= 20; ++seq)
    forger.Send(protocol::Stream{1001, 1u << 30 | seq, far});
  float farthest = 0;
  FramesUntil(
      [&] {
        forger.Pump(1);
        farthest = std::max(farthest, copy->transform()->position().x);
        return false;
      },
      0.5);
  EXPECT_LT(farthest, 6.0f);
  EXPECT_EQ(server_.Metric("rooms_drops_total{reason=\"not_owner\"}"), 20);
  // Its own view's stream goes through, once per sequence number.
  forger.Send(protocol::Stream{3001, 5, far});
  forger.Send(protocol::Stream{3001, 4, far});
  forger.Pump(100);
  EXPECT_EQ(server_.Metric("rooms_drops_total{reason=\"stale_stream\"}"), 1);
}

}  // namespace
}  // namespace ra::test
