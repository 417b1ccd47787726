// An invitation between two games on the real services and room server, as two players on one
// machine make it. Alice's game (the autoplay bot with --befriend bob --multiplayer create)
// sends bob a friend request, creates a private room and, waiting alone in it, invites bob
// through the versus panel's INVITE, his row and the popup's INVITE. Bob's game (the bot with
// --social) accepts the request, gets the "New Challenge" alert and accepts it, which joins
// alice's room, and the match starts in both games. The services sign connect tickets that the
// room server checks, as scripts/play runs them. Both games and both servers are processes of
// their own, stopped by their ids when the test ends, also when it fails.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "network/RoomServerProcess.h"
#include "social/SocialFixture.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"

namespace ra::game::test {
namespace {

using ra::test::ReadFile;

class InviteMatchTest : public SocialFixture {
 protected:
  InviteMatchTest() : SocialFixture(true) {}

  std::string ServicesUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }
  std::filesystem::path Profile(const std::string& name) const { return dir_.path() / name; }
  std::filesystem::path Log(const std::string& name) const { return dir_.path() / (name + ".log"); }

  // The player's backend id, as `robot-arena whoami` prints it on its last line.
  std::string WhoAmI(const std::string& name) {
    const auto out = dir_.path() / (name + "-whoami.log");
    ra::test::ChildProcess whoami({ra::test::GameBinary(), "whoami", "--data-dir",
                                   Profile(name).string(), "--services", ServicesUrl()},
                                  out);
    EXPECT_EQ(whoami.Wait(), 0) << ReadFile(out);
    std::istringstream lines(ReadFile(out));
    std::string line, last;
    while (std::getline(lines, line))
      if (!line.empty()) last = line;
    return last;
  }

  // A headless game of `name`'s with the social bot, paced to the wall clock.
  std::unique_ptr<ra::test::ChildProcess> Game(const std::string& name,
                                               std::vector<std::string> extra) {
    std::vector<std::string> args = {ra::test::GameBinary(),
                                     "--headless",
                                     "--autoplay",
                                     "--social",
                                     "--data-dir",
                                     Profile(name).string(),
                                     "--services",
                                     ServicesUrl(),
                                     "--rooms",
                                     "127.0.0.1:" + std::to_string(rooms_.port()),
                                     "--seconds",
                                     "240"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ra::test::ChildProcess>(args, Log(name));
  }

  // Waits up to `seconds` of wall time for `text` in `name`'s log.
  bool WaitFor(const std::string& name, const std::string& text, int seconds) {
    return ra::test::WaitForText(Log(name), text, seconds);
  }

  ra::test::RoomServerProcess rooms_{{"--ticket-key-file", ticketKeyFile().string()}};
};

TEST_F(InviteMatchTest, TheInvitedFriendAcceptsJoinsTheInvitersRoomAndTheMatchStartsInBoth) {
  ASSERT_NE(port(), 0);
  ASSERT_GT(rooms_.port(), 0) << rooms_.output();
  const std::string alice = WhoAmI("alice"), bob = WhoAmI("bob");
  ASSERT_FALSE(alice.empty());
  ASSERT_FALSE(bob.empty());

  auto bobGame = Game("bob", {});
  ASSERT_TRUE(WaitFor("bob", "PlayFab: Push Registration Successful", 60)) << ReadFile(Log("bob"));
  auto aliceGame = Game("alice", {"--befriend", bob, "--multiplayer", "create"});
  const std::string created = "Autoplay: created the private room, Room ID :";
  ASSERT_TRUE(WaitFor("alice", created, 60)) << ReadFile(Log("alice"));
  const std::string log = ReadFile(Log("alice"));
  const std::string code = log.substr(log.find(created) + created.size(), 5);
  const std::string room = code.substr(0, code.find_first_not_of("0123456789"));
  ASSERT_FALSE(room.empty()) << log;

  // Alice invites from the versus panel she waits behind; bob's game shows the challenge
  // (the push's data: the room's code) and accepts it.
  ASSERT_TRUE(WaitFor("alice", "SocialBot: inviting " + bob + " into this room", 60))
      << ReadFile(Log("alice"));
  EXPECT_TRUE(WaitFor("alice", "Inviting friend to party with ID " + bob, 1));
  ASSERT_TRUE(WaitFor("bob", "SocialBot: accepting the invitation into room " + room, 60))
      << ReadFile(Log("bob"));
  EXPECT_TRUE(WaitFor("bob", "roomID: " + room, 1));
  EXPECT_TRUE(WaitFor("bob", "Room Joined Current Players = 2", 60)) << ReadFile(Log("bob"));

  // Both count down and build their robots: the match has started in both games.
  for (const char* name : {"alice", "bob"}) {
    EXPECT_TRUE(WaitFor(name, "Both Players Joined , Starting Match in 1", 60))
        << ReadFile(Log(name));
    EXPECT_TRUE(WaitFor(name, "Creating our robot on", 60)) << ReadFile(Log(name));
    EXPECT_EQ(ReadFile(Log(name)).find("OnDisconnected("), std::string::npos)
        << ReadFile(Log(name));
  }
}

}  // namespace
}  // namespace ra::game::test
