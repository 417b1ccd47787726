// The room directory: room servers announce themselves with the operator key, players are
// placed on them with tickets that name the server, whichever services process they ask, a
// server that stops announcing drops out, and codes no room has are looked up only so often.

#include <unistd.h>

#include <fstream>
#include <set>
#include <thread>

#include "ServicesFixture.h"
#include "platform/network/protocol/ConnectTicket.h"
#include "platform/services/api/ServicesApi.h"
#include "support/BuildTree.h"
#include "support/PipedProcess.h"

namespace ra::test {
namespace {

using nlohmann::json;

const std::string kTicketKey(40, 't');
const std::string kOperatorKey(40, 'o');

class RoomDirectoryTest : public ServicesTest {
 protected:
  void SetUp() override {
    ticketKeyFile_ = Write("ticket", kTicketKey);
    operatorKeyFile_ = Write("operator", kOperatorKey);
    flags_.insert(flags_.end(),
                  {"--ticket-key-file", ticketKeyFile_, "--operator-key-file", operatorKeyFile_});
    ServicesTest::SetUp();
  }
  void TearDown() override {
    ServicesTest::TearDown();
    std::filesystem::remove(ticketKeyFile_);
    std::filesystem::remove(operatorKeyFile_);
  }
  static std::string Write(const std::string& what, const std::string& key) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("ra-" + what + "-key-" + std::to_string(getpid()));
    std::ofstream(file) << key << "\n";
    return file.string();
  }
  static Reply Announce(Api& api, const std::string& id, int port, int load,
                        const std::string& key = kOperatorKey) {
    return api.Post(std::string(api::kRoomAnnouncePath),
                    {{api::kServerId, id},
                     {api::kHost, "127.0.0.1"},
                     {api::kPort, port},
                     {api::kCapacity, 100},
                     {api::kLoad, load}},
                    key);
  }
  // The server a placement answered, after checking its ticket is for that server alone.
  static std::string PlacedOn(const Reply& r, const Player& player) {
    EXPECT_EQ(r.status, 200) << r.body;
    if (r.status != 200) return "";
    const std::string server = r.json[api::kServerId];
    const std::string ticket = r.json[api::kTicket];
    const auto now = r.json[api::kExpiresAt].get<std::int64_t>() - 60;
    EXPECT_EQ(protocol::VerifyConnectTicket(kTicketKey, ticket, now, server), player.playerId);
    EXPECT_FALSE(protocol::VerifyConnectTicket(kTicketKey, ticket, now, server + "x"));
    return server;
  }

  std::string ticketKeyFile_, operatorKeyFile_;
};

TEST_P(RoomDirectoryTest, AnnouncingTakesTheOperatorKeyAndAGoodEntry) {
  Player anna = api().SignUp();
  EXPECT_EQ(api().Post(std::string(api::kRoomRandomPath), json::object(), anna.ticket).status,
            503);  // no server yet
  EXPECT_EQ(Announce(api(), "rooms-a", 5155, 0, "").status, 401);
  EXPECT_EQ(Announce(api(), "rooms-a", 5155, 0, anna.ticket).status, 401);
  EXPECT_EQ(Announce(api(), "rooms-a", 5155, 0, std::string(40, 'x')).status, 401);
  EXPECT_EQ(Announce(api(), "rooms.a", 5155, 0).status, 400);
  EXPECT_EQ(Announce(api(), "rooms-a", 0, 0).status, 400);
  EXPECT_EQ(Announce(api(), "rooms-a", 5155, -1).status, 400);
  EXPECT_EQ(api().Post(std::string(api::kRoomRandomPath), json::object(), "").status, 401);
  EXPECT_EQ(api().Post(std::string(api::kRoomLobbyPath), json::object(), anna.ticket).status, 503);
  ASSERT_EQ(Announce(api(), "rooms-a", 5155, 0).status, 200);
  // A server to wait on records nothing: no wait, so the random asker after it is told nobody
  // waits.
  EXPECT_EQ(
      PlacedOn(api().Post(std::string(api::kRoomLobbyPath), json::object(), anna.ticket), anna),
      "rooms-a");
  const Reply placed = api().Post(std::string(api::kRoomRandomPath), json::object(), anna.ticket);
  EXPECT_EQ(PlacedOn(placed, anna), "rooms-a");
  EXPECT_EQ(placed.json[api::kPort], 5155);
  EXPECT_EQ(placed.json.value(api::kWaiting, true), false);
}

TEST_P(RoomDirectoryTest, ServicesWithoutTheOperatorKeyRunNoDirectory) {
  // A process of the same store started without the key: no room server can announce there,
  // so placements say the directory is off (a game then keeps to its build's room server).
  std::erase(flags_, operatorKeyFile_);
  std::erase(flags_, std::string("--operator-key-file"));
  auto off = StartServer();
  Api api(off->port());
  Player anna = api.SignUp();
  for (const std::string_view path :
       {api::kRoomRandomPath, api::kRoomPrivatePath, api::kRoomJoinPath, api::kRoomLobbyPath}) {
    const Reply r = api.Post(std::string(path), {{api::kCode, "123"}}, anna.ticket);
    EXPECT_EQ(r.status, 501) << path << " " << r.body;
    EXPECT_NE(r.json.value("error", "").find("the room directory is off"), std::string::npos);
  }
}

TEST_P(RoomDirectoryTest, PlayersMeetAndCodesAreUniqueWhicheverProcessTheyAsk) {
  auto second = StartServer();
  Api other(second->port());
  ASSERT_EQ(Announce(api(), "rooms-a", 5155, 10).status, 200);
  ASSERT_EQ(Announce(other, "rooms-b", 5156, 0).status, 200);
  Player anna = api().SignUp(), ben = api().SignUp(), cleo = api().SignUp();

  // Anna waits on the least loaded server; Ben, asking the other process, is sent to her and
  // told someone waits there.
  const Reply forAnna = api().Post(std::string(api::kRoomRandomPath), json::object(), anna.ticket);
  EXPECT_EQ(PlacedOn(forAnna, anna), "rooms-b");
  EXPECT_EQ(forAnna.json.value(api::kWaiting, true), false);
  const Reply forBen = other.Post(std::string(api::kRoomRandomPath), json::object(), ben.ticket);
  EXPECT_EQ(PlacedOn(forBen, ben), "rooms-b");
  EXPECT_EQ(forBen.json.value(api::kWaiting, false), true);

  // Private rooms: every code once across all servers; joining finds the code's server from
  // either process, and an unknown code is refused with the reason.
  std::set<std::string> codes;
  for (int i = 0; i < 20; ++i) {
    Api& via = i % 2 ? other : api();
    const Reply made = via.Post(std::string(api::kRoomPrivatePath), json::object(), cleo.ticket);
    const std::string server = PlacedOn(made, cleo);
    const std::string code = made.json[api::kCode];
    EXPECT_TRUE(codes.insert(code).second) << code;
    EXPECT_GE(std::stoi(code), 100);
    EXPECT_LE(std::stoi(code), 99999);
    Api& back = i % 2 ? api() : other;
    EXPECT_EQ(
        PlacedOn(back.Post(std::string(api::kRoomJoinPath), {{api::kCode, code}}, ben.ticket), ben),
        server);
  }
  const Reply unknown =
      api().Post(std::string(api::kRoomJoinPath), {{api::kCode, "7"}}, ben.ticket);
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.json.value("error", ""), "no room has the code 7");
}

// Codes no room has, looked up through the directory, are limited as the room servers limit
// joins of them, so the directory is no way around the room servers' limit. The limits are in
// the process's memory, not the store, so one store is enough.
class WrongCodeTest : public RoomDirectoryTest {
 protected:
  // A process that takes the callers' addresses from X-Forwarded-For, with one private room.
  void StartProxied(std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--trusted-proxy", "127.0.0.1"});
    proxied_ = StartServer(extra);
    via_ = std::make_unique<Api>(proxied_->port());
    ASSERT_EQ(Announce(*via_, "rooms-a", 5155, 0).status, 200);
    Player host = via_->SignUp();
    const Reply made = via_->Post(std::string(api::kRoomPrivatePath), json::object(), host.ticket);
    ASSERT_EQ(made.status, 200) << made.body;
    code_ = made.json[api::kCode];
  }
  // `who` looks up `code` from `address`; the status, and the refusal's wait in `seconds`.
  int Lookup(const Player& who, const std::string& address, const std::string& code,
             int* seconds = nullptr) {
    via_->ForwardFor(address);
    const Reply r = via_->Post(std::string(api::kRoomJoinPath), {{api::kCode, code}}, who.ticket);
    via_->ForwardFor("");
    if (r.status == 429) {
      const std::string text = r.json.value("error", "");
      const std::string head = "Too many wrong room codes. Try again in ";
      EXPECT_TRUE(text.starts_with(head) && text.ends_with(" seconds.")) << text;
      const int wait = std::atoi(text.c_str() + std::min(text.size(), head.size()));
      EXPECT_GE(wait, 1) << text;
      EXPECT_LE(wait, 60) << text;
      if (seconds) *seconds = wait;
    }
    return r.status;
  }
  // A code no room has: the room's own is 3 to 5 digits.
  static std::string Wrong(int i) { return std::to_string(i % 100); }

  std::unique_ptr<ServerProcess> proxied_;
  std::unique_ptr<Api> via_;
  std::string code_;
};

TEST_P(WrongCodeTest, WrongCodesAreRefusedPerAddressAcrossPlayersAndPerPlayerAcrossAddresses) {
  StartProxied();
  Player anna = via_->SignUp(), ben = via_->SignUp(), cleo = via_->SignUp(), dan = via_->SignUp();
  // Below the limits a right code finds its room, and does not count.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Lookup(anna, "10.0.0.1", Wrong(i)), 404);
  EXPECT_EQ(Lookup(anna, "10.0.0.1", code_), 200);
  EXPECT_EQ(Lookup(anna, "10.0.0.1", Wrong(4)), 404);
  // Anna's fifth wrong code was her last: now even the right one is refused, from anywhere.
  EXPECT_EQ(Lookup(anna, "10.0.0.1", code_), 429);
  EXPECT_EQ(Lookup(anna, "10.0.9.9", code_), 429);
  // The address's ten: Ben's five make them, and then Cleo, with none of her own, is refused
  // there and served from another address.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Lookup(ben, "10.0.0.1", Wrong(10 + i)), 404);
  EXPECT_EQ(Lookup(cleo, "10.0.0.1", code_), 429);
  EXPECT_EQ(Lookup(cleo, "10.0.0.2", code_), 200);
  // One player from a new address each time: five, then refused.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Lookup(dan, "10.0.1." + std::to_string(i), Wrong(20 + i)), 404);
  EXPECT_EQ(Lookup(dan, "10.0.1.9", Wrong(25)), 429);
}

TEST_P(WrongCodeTest, TheLimitsWindowPasses) {
  StartProxied({"--wrong-code-seconds", "3"});
  Player anna = via_->SignUp();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Lookup(anna, "10.0.0.1", Wrong(i)), 404);
  int wait = 0;
  ASSERT_EQ(Lookup(anna, "10.0.0.1", code_, &wait), 429);
  EXPECT_LE(wait, 3);
  // A refused lookup counts nothing, so asking again gets through once the window has passed.
  int status = 429;
  for (int i = 0; i < 100 && status == 429; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    status = Lookup(anna, "10.0.0.1", code_);
  }
  EXPECT_EQ(status, 200);
}

// A real room server announces itself, is where players go, and drops out once it is killed.
// It waits out the expiry, so it runs on one store only.
class RoomServerInDirectoryTest : public RoomDirectoryTest {};

TEST_P(RoomServerInDirectoryTest, ARoomServerThatStopsAnnouncingLeavesTheDirectory) {
  ASSERT_EQ(Announce(api(), "rooms-far", 5999, 99).status, 200);
  PipedProcess rooms({(BinaryDir() / "server" / "rooms" / "robot-arena-rooms").string(), "--port",
                      "0", "--address", "127.0.0.1", "--ticket-key-file", ticketKeyFile_,
                      "--services", "http://127.0.0.1:" + std::to_string(port()),
                      "--operator-key-file", operatorKeyFile_, "--server-id", "rooms-near"});
  ASSERT_FALSE(rooms.WaitForLine("in the room directory").empty()) << rooms.output();
  const std::string listening = rooms.WaitForLine("listening on UDP port ");
  const int roomsPort = std::stoi(listening.substr(listening.find("port ") + 5));
  Player anna = api().SignUp();
  const Reply placed = api().Post(std::string(api::kRoomRandomPath), json::object(), anna.ticket);
  EXPECT_EQ(PlacedOn(placed, anna), "rooms-near");
  EXPECT_EQ(placed.json[api::kPort], roomsPort);

  rooms.Kill();
  // The other server was announced once, long enough ago: both are gone within the expiry.
  std::this_thread::sleep_for(std::chrono::seconds(api::kRoomExpirySeconds + 1));
  EXPECT_EQ(api().Post(std::string(api::kRoomPrivatePath), json::object(), anna.ticket).status,
            503);
}

RA_SERVICES_STORES(RoomDirectoryTest);
INSTANTIATE_TEST_SUITE_P(Stores, WrongCodeTest, ::testing::Values(StoreKind::kSqlite), StoreName);
INSTANTIATE_TEST_SUITE_P(Stores, RoomServerInDirectoryTest, ::testing::Values(StoreKind::kSqlite),
                         StoreName);

}  // namespace
}  // namespace ra::test
