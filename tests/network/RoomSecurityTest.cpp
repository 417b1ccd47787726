// What the room server refuses: tickets that do not check out, packets no game sends, and
// removals by someone else than the owner. None of it may reach another game.

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include "network/RoomFixture.h"
#include "platform/content/Content.h"
#include "platform/install/InstallLayout.h"
#include "platform/network/protocol/ConnectTicket.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

using namespace protocol;

const std::string kKey = "room-test-key-0123456789abcdef-0123456789";

std::string KeyFile() {
  static const std::string path = [] {
    const std::string p = ::testing::TempDir() + "ra-room-key-" + std::to_string(::getpid());
    std::ofstream(p) << kKey << "\n";
    return p;
  }();
  return path;
}

class TicketTest : public RoomFixture {
 protected:
  TicketTest() : RoomFixture({"--ticket-key-file", KeyFile()}) {}
};

TEST_F(TicketTest, OnlyTicketsSignedWithTheKeyAndNotExpiredGetIn) {
  const std::int64_t now = std::time(nullptr);
  const std::string good = SignConnectTicket(kKey, "alice_1", now + 600);
  std::string forged = good;
  forged.back() = forged.back() == 'a' ? 'b' : 'a';
  struct Case {
    const char* what;
    std::string ticket;
  } refused[] = {
      {"expired", SignConnectTicket(kKey, "alice_1", now - 1)},
      {"forged", forged},
      {"another key",
       SignConnectTicket("another-key-0123456789abcdef-0123456789", "alice_1", now + 600)},
      {"none", ""},
  };
  for (const Case& c : refused) {
    Game& g = AddGame(c.what, c.ticket);
    g.client->ConnectUsingSettings();
    ASSERT_TRUE(FramesUntil([&] { return !g.log->lines.empty(); })) << c.what;
    EXPECT_EQ(g.log->lines[0],
              "disconnected RefusedByServer: the connect ticket is missing, forged or expired; "
              "sign in again")
        << c.what;
  }
  // The player id comes from the ticket.
  Game& alice = Connect("alice", good);
  EXPECT_EQ(alice.client->playerId(), "alice_1");
  EXPECT_FALSE(server_.WaitForLine("connect tickets required").empty());
}

// One ticket on two games at once: the newer connection replaces the older, which leaves its
// room, so one player is never in a room twice.
TEST_F(TicketTest, APlayerConnectingAgainReplacesTheOldConnection) {
  const std::string ticket = SignConnectTicket(kKey, "alice_1", std::time(nullptr) + 600);
  Game& first = Connect("first", ticket);
  first.client->CreateRoom("duel", {2, true});
  ASSERT_TRUE(FramesUntil([&] { return first.client->InRoom(); }));
  Game& second = Connect("second", ticket);
  ASSERT_TRUE(FramesUntil([&] {
    return first.log->Has(
        "disconnected RefusedByServer: this player connected again from another game");
  }));
  EXPECT_TRUE(second.client->IsConnected());
  EXPECT_EQ(server_.Metric("rooms_players"), 1);
  EXPECT_EQ(server_.Metric("rooms_rooms"), 0) << "the old connection left its room";
  second.client->JoinRoom("duel");
  EXPECT_TRUE(FramesUntil([&] {
    return second.log->Has(
        Str("join failed ", int(FailCode::NoSuchRoom), " There is no room with that code."));
  }));
}

// A server in the room directory: tickets for it or for any server get in, one for another
// server does not.
class DirectoryTicketTest : public RoomFixture {
 protected:
  DirectoryTicketTest() : RoomFixture({"--ticket-key-file", KeyFile(), "--server-id", "rooms-a"}) {}
};

TEST_F(DirectoryTicketTest, ATicketForAnotherServerIsRefused) {
  const std::int64_t now = std::time(nullptr);
  Game& stranger = AddGame("stranger", SignConnectTicket(kKey, "carol_3", now + 600, "rooms-b"));
  stranger.client->ConnectUsingSettings();
  ASSERT_TRUE(FramesUntil([&] { return !stranger.log->lines.empty(); }));
  EXPECT_EQ(stranger.log->lines[0],
            "disconnected RefusedByServer: the connect ticket is missing, forged or expired; "
            "sign in again");
  EXPECT_EQ(
      Connect("alice", SignConnectTicket(kKey, "alice_1", now + 600, "rooms-a")).client->playerId(),
      "alice_1");
  EXPECT_EQ(Connect("bob", SignConnectTicket(kKey, "bob_2", now + 600)).client->playerId(),
            "bob_2");
}

class RoomSecurityTest : public RoomFixture {
 protected:
  RoomSecurityTest() {
    std::filesystem::create_directories(content_.path() / "prefabs");
    std::ofstream(content_.path() / "prefabs" / "NetCrate.json") << R"({"name": "NetCrate"})";
    Content::SetRoot(content_.path());
  }
  ~RoomSecurityTest() override { Content::SetRoot(install::ContentDir()); }

  // The networked crates under a game's root, by view id.
  static std::vector<int> Crates(const Game& g) {
    std::vector<int> ids;
    for (NetworkView* v : g.root->GetComponentsInChildren<NetworkView>())
      if (v->name() == "NetCrate") ids.push_back(v->viewID);
    return ids;
  }
  // A raw peer welcomed into the room "duel".
  std::unique_ptr<RawPeer> Intruder() {
    auto p = std::make_unique<RawPeer>(server_.port());
    p->Send(Hello{"robot-arena", "2", ""});
    p->Send(JoinRoom{"duel"});
    p->Pump(200);
    EXPECT_TRUE(p->Got<JoinedRoom>());
    return p;
  }
  long Drops(const char* reason) {
    return server_.Metric(Str("rooms_drops_total{reason=\"", reason, "\"}"));
  }

  TempDir content_{"ra-room-content"};
};

TEST_F(RoomSecurityTest, LateJoinerBuildsLiveNetworkedObjectsAndOnlyTheOwnerRemovesThem) {
  Game& a = Connect("A");
  a.client->CreateRoom("duel", {3, true});
  ASSERT_TRUE(FramesUntil([&] { return a.client->InRoom(); }));
  a.client->InstantiateOnNetwork("NetCrate", {1, 2, 3}, Quaternion::identity(), 0);
  a.client->InstantiateOnNetwork("NetCrate", {4, 5, 6}, Quaternion::identity(), 0);
  ASSERT_TRUE(FramesUntil([&] { return Crates(a).size() == 2; }));
  EXPECT_EQ(Crates(a), (std::vector<int>{1001, 1002}));
  a.client->DestroyOnNetwork(1001);
  ASSERT_TRUE(FramesUntil([&] { return Crates(a).size() == 1; }));

  Game& b = Connect("B");
  b.client->JoinRoom("duel");
  ASSERT_TRUE(FramesUntil([&] { return Crates(b).size() == 1; }));
  EXPECT_EQ(Crates(b), std::vector<int>{1002});
  GameObject* crate = b.root->GetComponentsInChildren<NetworkView>()[0]->gameObject();
  EXPECT_EQ(crate->transform()->position().z, 6);

  // Only the owner removes: B and an intruder asking are dropped.
  b.client->DestroyOnNetwork(1002);
  auto intruder = Intruder();
  intruder->Send(DestroyView{1002});
  intruder->Send(DestroyView{3050});  // its own range, but nothing there
  intruder->Pump(100);
  PumpFor(0.2);
  EXPECT_EQ(Crates(a).size(), 1u);
  EXPECT_EQ(Crates(b).size(), 1u);
  EXPECT_EQ(Drops("not_owner"), 2);
  EXPECT_EQ(Drops("unknown_view"), 1);

  // The owner's objects leave with it.
  a.client->LeaveRoom();
  ASSERT_TRUE(FramesUntil([&] { return Crates(b).empty() && Crates(a).empty(); }));
}

TEST_F(RoomSecurityTest, MalformedPacketsAreDroppedCountedAndNeverRelayed) {
  Game& a = Connect("A");
  a.client->CreateRoom("duel", {3, true});
  ASSERT_TRUE(FramesUntil([&] { return a.client->InRoom(); }));
  Notebook* notes = Scene(a, 1);
  auto intruder = Intruder();

  auto rpc = Encode(SendRpc{1, RpcTarget::Others, "Note", {std::string("bad")}});
  auto cut = rpc;
  cut.resize(cut.size() - 3);
  auto badTarget = rpc;
  badTarget[5] = 9;  // kind, 4 bytes of view id, then the target
  auto badTag = rpc;
  badTag[badTag.size() - 6] = 7;  // the argument's tag (string of 3 bytes: tag, 2 length, 3 text)
  auto badBool = Encode(CreateRoom{"x", 2, true});
  badBool.back() = 2;
  auto nan = Encode(InstantiatePrefab{"NetCrate", {std::nanf(""), 0, 0}, {}, 0});
  auto longMethod = Encode(SendRpc{1, RpcTarget::Others, std::string(65, 'm'), {}});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint8_t channel;
    const char* reason;
  } cases[] = {
      {"unknown kind", {200}, kReliableChannel, "malformed"},
      {"cut short", cut, kReliableChannel, "malformed"},
      {"target out of range", badTarget, kReliableChannel, "malformed"},
      {"value tag out of range", badTag, kReliableChannel, "malformed"},
      {"bool of 2", badBool, kReliableChannel, "malformed"},
      {"NaN position", nan, kReliableChannel, "malformed"},
      {"text longer than the packet", {2, 0xff, 0xff, 'a'}, kReliableChannel, "malformed"},
      {"list longer than the packet", {6, 1, 0, 0xff, 0xff}, kReliableChannel, "malformed"},
      {"bytes left over", {4, 0}, kReliableChannel, "malformed"},
      {"remote call on the stream channel", rpc, kStreamChannel, "wrong_channel"},
      {"stream on the reliable channel", Encode(ClientMessage{Stream{3001, 1, {}}}),
       kReliableChannel, "wrong_channel"},
      {"second hello", Encode(Hello{"robot-arena", "2", ""}), kReliableChannel, "bad_request"},
      {"method name too long", longMethod, kReliableChannel, "bad_request"},
  };
  std::map<std::string, long> expected;
  for (const Case& c : cases) {
    intruder->SendBytes(c.bytes, c.channel);
    ++expected[c.reason];
  }
  // Over the size limit: ENet itself refuses it before it is whole (and the sender's
  // reliable channel stalls on it until the connection times out: its own loss only).
  auto hog = Intruder();
  hog->SendBytes(std::vector<std::uint8_t>(kMaxPacketBytes + 1024, 8));
  // Before Hello, and outside a room.
  RawPeer stranger(server_.port());
  stranger.Send(JoinRoom{"duel"});
  RawPeer lobby(server_.port());
  lobby.Send(Hello{"robot-arena", "2", ""});
  lobby.Send(SendRpc{1, RpcTarget::Others, "Note", {std::string("lobby")}});
  intruder->Send(SendRpc{1, RpcTarget::Others, "Note", {std::string("good")}});
  ASSERT_TRUE(FramesUntil([&] {
    intruder->Pump(1);
    hog->Pump(1);
    stranger.Pump(1);
    lobby.Pump(1);
    return !notes->notes.empty();
  })) << server_.output();
  PumpFor(0.1);
  EXPECT_EQ(notes->notes, std::vector<std::string>{"good"}) << "nothing malformed got through";
  for (const auto& [reason, count] : expected) EXPECT_EQ(Drops(reason.c_str()), count) << reason;
  EXPECT_EQ(Drops("before_hello"), 1);
  EXPECT_EQ(Drops("not_in_room"), 1);
  EXPECT_FALSE(server_.WaitForLine("dropped a malformed packet from 127.0.0.1").empty());
}

// Private rooms are found by their code alone: wrong codes are limited per connection and per
// address, and the refusal says why and for how long, which the player's feedback line shows.
TEST_F(RoomSecurityTest, GuessingRoomCodesIsLimitedPerConnectionAndPerAddress) {
  Game& a = Connect("A");
  a.client->CreateRoom("duel", {4, false});
  ASSERT_TRUE(FramesUntil([&] { return a.client->InRoom(); }));
  auto answers = [](RawPeer& p) {
    std::vector<FailCode> codes;
    for (const auto& m : p.received)
      if (const auto* f = std::get_if<OperationFailed>(&m)) codes.push_back(f->code);
    return codes;
  };
  auto guess = [&](RawPeer& p, int times) {
    for (int i = 0; i < times; ++i) p.Send(JoinRoom{std::to_string(100 + i)});
  };
  RawPeer first(server_.port());
  first.Send(Hello{"robot-arena", NetworkSettings::FromConfig().appVersion, ""});
  guess(first, 6);
  first.Send(JoinRoom{"duel"});  // the right code, refused all the same
  first.Pump(300);
  std::vector<FailCode> expected(5, FailCode::NoSuchRoom);
  expected.insert(expected.end(), 2, FailCode::TooManyAttempts);
  EXPECT_EQ(answers(first), expected);
  EXPECT_FALSE(first.Got<JoinedRoom>());

  // A second connection from the same address has 5 more for the address's 10.
  RawPeer second(server_.port());
  second.Send(Hello{"robot-arena", NetworkSettings::FromConfig().appVersion, ""});
  guess(second, 6);
  second.Pump(300);
  expected.erase(expected.begin() + 5);
  EXPECT_EQ(answers(second), expected);

  // A game from that address is told on its join-failed callback.
  Game& b = Connect("B");
  b.client->JoinRoom("duel");
  ASSERT_TRUE(
      FramesUntil([&] { return !b.log->lines.empty() && b.log->lines.back() != "connected"; }));
  EXPECT_TRUE(b.log->lines.back().starts_with(Str("join failed ", int(FailCode::TooManyAttempts),
                                                  " Too many wrong room codes. Try again in ")))
      << b.log->lines.back();
  EXPECT_TRUE(b.log->lines.back().ends_with(" seconds.")) << b.log->lines.back();
}

// Valid messages of every kind, for the mutation run.
std::vector<std::vector<std::uint8_t>> Seeds() {
  const std::vector<NetworkValue> values = {true, 7, 2.5f, std::string("text")};
  const ClientMessage all[] = {
      Hello{"robot-arena", "2", "v1.a.1.ff"},
      CreateRoom{"4711", 2, false},
      JoinRoom{"4711"},
      JoinRandomRoom{},
      LeaveRoom{},
      CloseRoom{},
      RaiseEvent{1, EventReceivers::All, values},
      AllocateViewId{},
      SendRpc{2001, RpcTarget::AllViaServer, "RemoveHealthOnNetwork", values},
      InstantiatePrefab{"Diamond", {1, 2, 3}, {0, 0, 0, 1}, 0},
      DestroyView{1001},
      Stream{1001, 77, values},
  };
  std::vector<std::vector<std::uint8_t>> out;
  for (const ClientMessage& m : all) out.push_back(Encode(m));
  return out;
}

std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> p, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = p.empty() ? 0 : rng() % p.size();
    switch (rng() % 6) {
      case 0:
        if (!p.empty()) p[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!p.empty()) p[at] = static_cast<std::uint8_t>(rng());
        break;
      case 2:
        p.insert(p.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng()));
        break;
      case 3:
        if (!p.empty()) p.erase(p.begin() + static_cast<long>(at));
        break;
      case 4:
        p.resize(at);
        break;
      case 5:
        if (p.size() > at + 1) p[at] = p[at + 1] = 0xff;
        break;  // a huge length
    }
  }
  return p;
}

// The server's decoder on seeded mutations of valid packets: it never crashes or reads out of
// bounds (the sanitizer build checks), and whatever it accepts is canonical, encoding back to
// the very bytes it came from, so nothing ambiguous gets relayed.
TEST(RoomProtocolFuzz, MutatedPacketsDecodeSafelyAndCanonically) {
  std::mt19937 rng(20261224);
  const auto seeds = Seeds();
  for (const auto& s : seeds) {
    auto d = DecodeClientMessage(s);
    ASSERT_TRUE(d) << d.error;
    EXPECT_EQ(Encode(d.message), s);
  }
  int accepted = 0;
  for (int i = 0; i < 200000; ++i) {
    const auto packet = Mutate(seeds[rng() % seeds.size()], rng);
    auto d = DecodeClientMessage(packet);
    if (!d) continue;
    ++accepted;
    ASSERT_EQ(Encode(d.message), packet) << "iteration " << i;
  }
  EXPECT_GT(accepted, 1000) << "the mutations should keep some packets valid";
}

// The same mutations sent to the real server: it drops what is bad, serves on, and keeps them
// from the game in the room.
TEST_F(RoomSecurityTest, MutatedPacketsNeverStopTheServer) {
  Game& a = Connect("A");
  a.client->CreateRoom("duel", {2, true});
  ASSERT_TRUE(FramesUntil([&] { return a.client->InRoom(); }));
  auto intruder = Intruder();
  std::mt19937 rng(7);
  const auto seeds = Seeds();
  for (int i = 0; i < 2000; ++i) {
    auto p = Mutate(seeds[rng() % seeds.size()], rng);
    if (p.empty()) continue;
    intruder->SendBytes(p, rng() % 2 ? kStreamChannel : kReliableChannel);
    if (i % 100 == 0) intruder->Pump(1);
  }
  intruder->Pump(200);
  Game& b = Connect("B");
  b.client->CreateRoom("after", {2, true});
  EXPECT_TRUE(FramesUntil([&] { return b.client->InRoom(); }));
  EXPECT_GT(Drops("malformed"), 0);
}

}  // namespace
}  // namespace ra::test
