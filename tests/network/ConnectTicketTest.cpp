/*
 * Checks that connect tickets can be signed and verified, and that the signing key loads from a
 * file. A ticket is dot-separated text ending in a MAC, and verifying it yields the player id or
 * nullopt. The tests sign a ticket, then alter its text, the key, the time or the checking server,
 * and expect a refusal wherever the result no longer matches what was signed. Time is passed in as
 * an argument, so no test waits or reads a clock.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/network/protocol/ConnectTicket.h"
#include "support/TempDir.h"

namespace ra::protocol {
namespace {

const std::string kKey = "0123456789abcdef0123456789abcdef-room-key";
const std::string kOtherKey = "fedcba9876543210fedcba9876543210-room-key";
// The literal 1800000060 in the tests below is this value plus 60, so changing it means changing
// those strings too.
constexpr std::int64_t kNow = 1'800'000'000;

TEST(ConnectTicketTest, SignedTicketVerifiesUntilItExpires) {
  const std::string ticket = SignConnectTicket(kKey, "Player_7-a", kNow + 60);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the MAC unchecked.
  EXPECT_EQ(ticket.rfind("v1.Player_7-a.1800000060.", 0), 0u) << ticket;
  EXPECT_EQ(VerifyConnectTicket(kKey, ticket, kNow), "Player_7-a");
  EXPECT_EQ(VerifyConnectTicket(kKey, ticket, kNow + 59), "Player_7-a");
  // The expiry second itself is already too late: 59 seconds on is accepted, 60 is not.
  EXPECT_EQ(VerifyConnectTicket(kKey, ticket, kNow + 60), std::nullopt);
}

TEST(ConnectTicketTest, RefusesForgedAndMalformedTickets) {
  const std::string good = SignConnectTicket(kKey, "alice", kNow + 60);
  const std::string mac = good.substr(good.rfind('.') + 1);
  std::string flipped = good;
  // Picks a digit that differs from the current one, so the ticket changes while its length and
  // lowercase hex form stay valid.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  std::string upper = good;
  // Only the MAC is uppercased, so the refusal can't come from a changed player id or version.
  for (std::size_t i = good.rfind('.') + 1; i < upper.size(); ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  const std::string cases[] = {
      SignConnectTicket(kOtherKey, "alice", kNow + 60),  // another server's key
      flipped,
      "v1.mallory.1800000060." + mac,  // alice's MAC on another player
      "v1.alice.1800009999." + mac,    // alice's MAC on a later expiry
      "v1.alice.01800000060." + mac,   // the same expiry spelt with a leading zero
      "v2" + good.substr(2),
      good.substr(0, good.size() - 1),  // MAC one digit short
      good + "0",
      "v1.alice." + mac,
      "v1..1800000060." + mac,
      "v1.al.ice.1800000060." + mac,
      "v1.alice.-5." + mac,
      "v1.alice.18e8." + mac,
      "v1." + std::string(65, 'a') + ".1800000060." + mac,
      "",
      "v1.",
  };
  for (const std::string& ticket : cases)
    EXPECT_EQ(VerifyConnectTicket(kKey, ticket, kNow), std::nullopt) << ticket;
  EXPECT_EQ(VerifyConnectTicket(kKey, upper, kNow), std::nullopt) << "MACs are lowercase hex";
}

TEST(ConnectTicketTest, ATicketForOneServerGetsIntoThatServerOnly) {
  // Naming a server switches the ticket to the v2 form, which carries the server id between player
  // and expiry.
  const std::string forA = SignConnectTicket(kKey, "alice", kNow + 60, "rooms-a");
  EXPECT_EQ(forA.rfind("v2.alice.rooms-a.1800000060.", 0), 0u) << forA;
  const std::string mac = forA.substr(forA.rfind('.') + 1);
  const std::string anyServer = SignConnectTicket(kKey, "alice", kNow + 60);
  struct Case {
    std::string ticket;
    std::string server;  // the checking server's id
    bool good;
  } cases[] = {
      {forA, "rooms-a", true},
      {forA, "rooms-b", false},
      {forA, "", false},  // a server outside the directory takes no server's ticket
      {anyServer, "rooms-b", true},
      {anyServer, "", true},
      {"v2.alice.rooms-b.1800000060." + mac, "rooms-b", false},  // A's MAC on another server
      {"v1.alice.rooms-a.1800000060." + mac, "rooms-a", false},
      {"v2.alice.rooms.a.1800000060." + mac, "rooms.a", false},
      {"v2.alice..1800000060." + mac, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VerifyConnectTicket(kKey, c.ticket, kNow, c.server).has_value(), c.good)
        << c.ticket << " on '" << c.server << "'";
}

TEST(ConnectTicketTest, LoadsKeyFileAndRefusesShortKeys) {
  test::TempDir dir;
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // path is returned. Binary mode keeps "\r\n" and "\n" exactly as given.
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
    return dir.path() / name;
  };
  std::string error;
  EXPECT_EQ(LoadTicketKey(write("key", kKey + "\n"), error), kKey);
  EXPECT_EQ(LoadTicketKey(write("crlf", kKey + "\r\n"), error), kKey);
  EXPECT_EQ(LoadTicketKey(write("exact", std::string(32, 'k')), error), std::string(32, 'k'));

  // The file has 32 bytes, but the line ending is not counted as key, so the error reports 31.
  EXPECT_EQ(LoadTicketKey(write("short", std::string(31, 'k') + "\n"), error), std::nullopt);
  EXPECT_NE(error.find("holds 31 bytes; a key needs at least 32"), std::string::npos) << error;
  EXPECT_EQ(LoadTicketKey(dir.path() / "missing", error), std::nullopt);
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace ra::protocol
