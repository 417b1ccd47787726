// `robot-arena whoami` against the real services: the first call makes the accounts, a second
// one on the same profile answers the same backend id, alone on its last line; with the
// services down it fails with a message naming the address.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "social/SocialFixture.h"
#include "support/BuildTree.h"

namespace ra::game::test {
namespace {

struct Outcome {
  int code = -1;
  std::string out;
};

FILE* StartGame(const std::string& args, const std::filesystem::path& dataDir,
                const std::string& url) {
  const std::string command = (ra::test::BinaryDir() / "src" / "robot-arena").string() + " " +
                              args + " --data-dir '" + dataDir.string() + "' --services " + url +
                              " 2>&1";
  return popen(command.c_str(), "r");
}

Outcome Finish(FILE* pipe) {
  Outcome run;
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Outcome WhoAmI(const std::filesystem::path& dataDir, const std::string& url) {
  return Finish(StartGame("whoami", dataDir, url));
}

std::string LastLine(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  const auto start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

class WhoAmITest : public SocialFixture {};

TEST_F(WhoAmITest, PrintsTheSameBackendIdForAProfileAndADifferentOneForAnother) {
  ASSERT_NE(port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port());
  const Outcome first = WhoAmI(dir_.path() / "alice", url);
  ASSERT_EQ(first.code, 0) << first.out;
  const std::string id = LastLine(first.out);
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{16}"))) << first.out;
  EXPECT_EQ(LastLine(WhoAmI(dir_.path() / "alice", url).out), id);
  EXPECT_NE(LastLine(WhoAmI(dir_.path() / "bob", url).out), id);
  // The other player finds that id's profile.
  ra::test::Player other = api().SignUp("Other");
  EXPECT_EQ(api().Get("/backend/profile?playerId=" + id, other.ticket).status, 200);

  server_->Stop();
  const Outcome down = WhoAmI(dir_.path() / "alice", url);
  EXPECT_EQ(down.code, 1);
  EXPECT_NE(down.out.find(url), std::string::npos) << down.out;
}

// Two headless games on their own profiles: alice's bot befriends bob, whose bot accepts the
// request it is pushed, and both lists then show the other.
TEST_F(WhoAmITest, TwoAutoplayedProfilesBefriendEachOther) {
  ASSERT_NE(port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port());
  const std::string alice = LastLine(WhoAmI(dir_.path() / "alice", url).out);
  const std::string bob = LastLine(WhoAmI(dir_.path() / "bob", url).out);
  FILE* bobGame = StartGame("--headless --autoplay --social --seconds 8", dir_.path() / "bob", url);
  ASSERT_TRUE(bobGame);
  // Bob's device is registered for pushes before alice asks.
  std::string bobStart;
  char line[512];
  while (bobStart.find("PlayFab: Push Registration Successful") == std::string::npos &&
         std::fgets(line, sizeof line, bobGame))
    bobStart += line;
  FILE* aliceGame = StartGame("--headless --autoplay --social --seconds 6 --befriend " + bob,
                              dir_.path() / "alice", url);
  const Outcome a = Finish(aliceGame);
  Outcome b = Finish(bobGame);
  b.out = bobStart + b.out;
  EXPECT_NE(a.out.find("SocialBot: sending a friend request to " + bob), std::string::npos)
      << a.out;
  EXPECT_NE(b.out.find("SocialBot: accepting the friend request of " + alice), std::string::npos)
      << b.out;
  EXPECT_NE(a.out.find("(" + bob + ")"), std::string::npos) << a.out;
  EXPECT_NE(b.out.find("(" + alice + ")"), std::string::npos) << b.out;
}

}  // namespace
}  // namespace ra::game::test
