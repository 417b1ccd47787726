// Two games on one machine meet through the real room server and fight: two headless game
// processes with profiles of their own, each with the autoplay bot pressing the real online
// buttons, against robot-arena-rooms on a free loopback port. Each player carries the flame
// thrower, so a round ends in seconds, not minutes.
// Each game writes its online report (one line a frame: its robot and its copy of the
// other's), so what the two games saw can be laid side by side.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "network/RoomServerProcess.h"
#include "platform/render/VirtualDisplay.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

class OnlineMatchTest : public ::testing::Test {
 protected:
  // A profile whose saved progress selects the flame thrower.
  std::filesystem::path Profile(const std::string& name) {
    const auto dir = data_.path() / name;
    ChildProcess prefs(
        {GameBinary(), "prefs", "--data-dir", dir.string(), "--set", "isFirstTime=1", "--set",
         "WeaponSelected=6", "--set", "WeaponUnlocked6=1", "--set", "Diamonds=500"},
        data_.path() / (name + "-prefs.log"));
    EXPECT_EQ(prefs.Wait(), 0) << ReadFile(data_.path() / (name + "-prefs.log"));
    return dir;
  }

  std::unique_ptr<ChildProcess> Game(const std::string& name, const std::string& mode,
                                     unsigned seed, std::vector<std::string> extra = {},
                                     bool windowed = false) {
    std::vector<std::string> args = {
        GameBinary(),      "--autoplay",
        "--multiplayer",   mode,
        "--rooms",         "127.0.0.1:" + std::to_string(server_.port()),
        "--data-dir",      Profile(name).string(),
        "--seed",          std::to_string(seed),
        "--online-report", Report(name).string(),
        "--seconds",       "240"};
    if (!windowed) args.insert(args.begin() + 1, "--headless");
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<ChildProcess>(args, Log(name));
  }

  std::filesystem::path Log(const std::string& name) const {
    return data_.path() / (name + ".log");
  }

  std::filesystem::path Report(const std::string& name) const {
    return data_.path() / (name + ".jsonl");
  }

  // The game's online report, one object a frame.
  std::vector<nlohmann::json> ReportOf(const std::string& name) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(Report(name));
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) out.push_back(std::move(j));  // a line cut by a kill
    }
    return out;
  }

  // The last line of `round` in which the game had both robots; null when there is none.
  static nlohmann::json LastOfRound(const std::vector<nlohmann::json>& report, int round) {
    nlohmann::json last;
    for (const auto& l : report)
      if (l["round"] == round && !l["own"].is_null() && !l["other"].is_null()) last = l;
    return last;
  }

  // Waits up to `seconds` of wall time for `text` in the game's log.
  bool WaitFor(const std::string& name, const std::string& text, int seconds) {
    return WaitForText(Log(name), text, seconds);
  }

  // The lines of `log` that are among `wanted`, in order.
  static std::vector<std::string> Lines(const std::string& log,
                                        const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      for (const std::string& w : wanted)
        if (line.rfind(w, 0) == 0) out.push_back(w);
    return out;
  }

  // The "Round arena: " lines of a game's log, in order.
  static std::vector<std::string> RoundArenas(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Round arena: ", 0) == 0) out.push_back(line);
    return out;
  }

  TempDir data_;
  RoomServerProcess server_;
};

TEST_F(OnlineMatchTest, TwoGamesMeetFightRematchAndLeave) {
  ASSERT_GT(server_.port(), 0) << server_.output();
  auto a = Game("alice", "random", 11);
  ASSERT_TRUE(WaitFor("alice", "Room Joined Current Players = 1", 60)) << ReadFile(Log("alice"));
  auto b = Game("bob", "random", 12);
  EXPECT_EQ(a->Wait(), 0) << ReadFile(Log("alice"));
  EXPECT_EQ(b->Wait(), 0) << ReadFile(Log("bob"));
  const std::string alice = ReadFile(Log("alice")), bob = ReadFile(Log("bob"));

  // Alice waited in the room she created (its master client), Bob's joining filled it; both
  // counted down, the master client built first and the other game answered.
  const std::vector<std::string> start = {"Both Players Joined , Starting Match in 3",
                                          "Both Players Joined , Starting Match in 2",
                                          "Both Players Joined , Starting Match in 1"};
  EXPECT_EQ(Lines(alice, start), start);
  EXPECT_EQ(Lines(bob, start), start);
  EXPECT_EQ(Lines(alice, {"Creating our robot on", "Creating other robot on"}),
            (std::vector<std::string>{"Creating our robot on", "Creating other robot on"}));
  EXPECT_EQ(Lines(bob, {"Creating our robot on", "Creating other robot on"}),
            (std::vector<std::string>{"Creating other robot on", "Creating our robot on"}));
  const std::string both = alice + bob;
  auto has = [](const std::string& log, const char* text) {
    return log.find(text) != std::string::npos;
  };
  // The bots close in on each other, so a round ends by a destruction.
  ASSERT_TRUE(has(both, "Requesting Rematch ")) << "no round ended within the run\n" << both;
  const auto aliceSaw = ReportOf("alice"), bobSaw = ReportOf("bob");
  const nlohmann::json a1 = LastOfRound(aliceSaw, 1), b1 = LastOfRound(bobSaw, 1);
  ASSERT_FALSE(a1.is_null() || b1.is_null()) << "a game's report has no first round";
  // A round's result as a game saw it: one result, lost when its own robot was destroyed, won
  // when only the copy was (no robot survived a mutual kill: nobody won); a leave gives no win
  // to a game whose round has ended. And the two games agree: one won and the other lost, or
  // both lost.
  auto resultMatchesTheRobots = [](const nlohmann::json& l) {
    EXPECT_TRUE(l["own"]["destroyed"] || l["other"]["destroyed"]) << l;
    EXPECT_EQ(l["lost"], l["own"]["destroyed"]) << l;
    EXPECT_EQ(l["won"], l["other"]["destroyed"] && !l["own"]["destroyed"]) << l;
  };
  auto gamesAgree = [](const nlohmann::json& a, const nlohmann::json& b) {
    EXPECT_TRUE(a["lost"] || b["lost"]) << a << "\n" << b;
    EXPECT_FALSE(a["won"] && b["won"]) << a << "\n" << b;
  };
  // The result comes in the frame the copy goes, which is when its own game says the robot is
  // gone there: a win does not wait for hits still on their way, as none can follow the word.
  auto resultComesWithTheCopysEnd = [](const std::vector<nlohmann::json>& report, int round) {
    for (const auto& l : report)
      if (l["round"] == round && !l["other"].is_null() && l["other"]["destroyed"]) {
        EXPECT_EQ(l["won"], !l["own"]["destroyed"]) << l;
        EXPECT_EQ(l["lost"], l["own"]["destroyed"]) << l;
        return;
      }
  };
  resultMatchesTheRobots(a1);
  resultMatchesTheRobots(b1);
  gamesAgree(a1, b1);
  resultComesWithTheCopysEnd(aliceSaw, 1);
  resultComesWithTheCopysEnd(bobSaw, 1);
  // Both games hold the same two robots: the master client's with a view of its own range,
  // the other's with 2001, each game's own tagged "Player" and its copy "OtherPlayer".
  EXPECT_TRUE(a1["master"]);
  EXPECT_GE(a1["own"]["view"], 1001);
  EXPECT_LE(a1["own"]["view"], 1999);
  EXPECT_EQ(b1["own"]["view"], 2001);
  EXPECT_EQ(b1["other"]["view"], a1["own"]["view"]);
  EXPECT_EQ(a1["other"]["view"], b1["own"]["view"]);
  for (const nlohmann::json* end : {&a1, &b1}) {
    EXPECT_EQ((*end)["own"]["tag"], "Player");
    EXPECT_EQ((*end)["other"]["tag"], "OtherPlayer");
  }
  // Every hit was sent to both games, by one of them, so when the round ended (and before the
  // rematch reset the robots) each robot's health was the same in both: what its owner saw and
  // what the other game's copy showed.
  EXPECT_LT(a1["own"]["health"].get<double>() + a1["other"]["health"].get<double>(), 400)
      << "no hits were exchanged";
  EXPECT_EQ(a1["own"]["health"], b1["other"]["health"]) << "alice's robot\n" << a1 << "\n" << b1;
  EXPECT_EQ(b1["own"]["health"], a1["other"]["health"]) << "bob's robot\n" << a1 << "\n" << b1;

  // Both bots ask for the rematch as soon as the result shows, so their requests usually
  // cross: each game hears the other's while its own is pending, and the master client starts
  // the rematch for both; both read "Rematch Accepted" either way. Two rematches are played to
  // their ends, then one leaves; the other sees the leave, and as its round had ended too, gets
  // no win from it.
  EXPECT_TRUE(has(alice, "Rematch Accepted") && has(bob, "Rematch Accepted")) << both;
  for (int round : {2, 3}) {
    SCOPED_TRACE(round);
    const nlohmann::json a = LastOfRound(aliceSaw, round), b = LastOfRound(bobSaw, round);
    ASSERT_FALSE(a.is_null() || b.is_null()) << "a game played no rematch";
    resultMatchesTheRobots(a);
    resultMatchesTheRobots(b);
    gamesAgree(a, b);
    resultComesWithTheCopysEnd(aliceSaw, round);
    resultComesWithTheCopysEnd(bobSaw, round);
  }
  // Every round was fought in one arena in both games: the master client's pick, with its kill
  // zones in the same places, and each game says so as the round starts.
  const std::vector<std::string> aliceArenas = RoundArenas(alice), bobArenas = RoundArenas(bob);
  ASSERT_EQ(aliceArenas.size(), 3u) << alice;
  EXPECT_EQ(aliceArenas, bobArenas);
  EXPECT_NE(aliceArenas[0], "Round arena: ");
  for (int round : {1, 2, 3}) {
    SCOPED_TRACE(round);
    auto arenaOf = [round](const std::vector<nlohmann::json>& report) -> nlohmann::json {
      for (const auto& l : report)
        if (l["round"] == round && l.contains("arena")) return l["arena"];
      return nullptr;
    };
    const nlohmann::json a = arenaOf(aliceSaw), b = arenaOf(bobSaw);
    ASSERT_FALSE(a.is_null() || b.is_null());
    EXPECT_EQ("Round arena: " + a["name"].get<std::string>(), aliceArenas[0]);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a["hazards"].empty());
  }
  EXPECT_NE(both.find("Autoplay: left the room after the rematches"), std::string::npos);
  EXPECT_NE(both.find("Other Player Left "), std::string::npos);
}

// The windowed game, on a display of its own (a private Xvfb, stopped with the test), plays the
// same match against a headless one: two rematches, all in one arena.
TEST_F(OnlineMatchTest, TheWindowedGamePlaysAMatchWithTwoRematchesInOneArena) {
  ASSERT_GT(server_.port(), 0) << server_.output();
  VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << "no Xvfb (scripts/install-deps adds it): " << display.error();
  display.Use();  // the games started from here open their windows on it
  auto a = Game("alice", "random", 41, {}, true);
  ASSERT_TRUE(WaitFor("alice", "Room Joined Current Players = 1", 90)) << ReadFile(Log("alice"));
  auto b = Game("bob", "random", 42);
  EXPECT_EQ(a->Wait(), 0) << ReadFile(Log("alice"));
  EXPECT_EQ(b->Wait(), 0) << ReadFile(Log("bob"));
  const std::string alice = ReadFile(Log("alice")), bob = ReadFile(Log("bob"));
  EXPECT_EQ(alice.find("no display"), std::string::npos) << "alice drew off screen";
  const std::vector<std::string> aliceArenas = RoundArenas(alice);
  ASSERT_EQ(aliceArenas.size(), 3u) << alice << bob;
  EXPECT_EQ(aliceArenas, RoundArenas(bob));
  EXPECT_NE((alice + bob).find("Autoplay: left the room after the rematches"), std::string::npos);
}

TEST_F(OnlineMatchTest, AKilledOpponentLeavesTheRoomAndAThirdPlayerIsRefused) {
  ASSERT_GT(server_.port(), 0) << server_.output();
  // The two only drive circles, so the round is still running when one of them is killed.
  const std::vector<std::string> circle = {"--online-drive", "240"};
  auto a = Game("alice", "create", 21, circle);
  ASSERT_TRUE(WaitFor("alice", "Autoplay: created the private room, Room ID :", 60))
      << ReadFile(Log("alice"));
  const std::string log = ReadFile(Log("alice"));
  const std::string marker = "Room ID :";
  const std::string code = log.substr(log.find(marker) + marker.size(), 5);
  const std::string digits = code.substr(0, code.find_first_not_of("0123456789"));
  auto b = Game("bob", "join=" + digits, 22, circle);
  ASSERT_TRUE(WaitFor("bob", "Creating our robot on", 60)) << ReadFile(Log("bob"));

  // The room is full and closed: a third player's join is refused, and the feedback line
  // gives the server's words under its own.
  auto c = Game("carol", "join=" + digits, 23);
  EXPECT_TRUE(WaitFor("carol", "Joining room failed \nThe room is full.", 60))
      << ReadFile(Log("carol"));
  c->Signal(SIGKILL);

  // A killed game says nothing: the room server notices the silence (its peers time out
  // after 5 s) and tells the other game, which gets the departure and the win. The wait is
  // generous, as a loaded machine stretches it; the room tests time the detection itself.
  b->Signal(SIGKILL);
  EXPECT_TRUE(WaitFor("alice", "Other Player Left ", 30)) << ReadFile(Log("alice"));
  a->Signal(SIGTERM);
  a->Wait();
  const auto aliceSaw = ReportOf("alice");
  ASSERT_FALSE(aliceSaw.empty());
  const nlohmann::json& last = aliceSaw.back();
  EXPECT_TRUE(last["won"]) << last;
  EXPECT_FALSE(last["other"]["destroyed"]) << "the win came from the leave, not a fight";
}

// How far a copy seen at wall time `t` is from its owner, as the owner's report has it: from
// where the owner was at `t` (`now`, metres), from the owner's path over the `stale` seconds
// before `t` (`metres`: a loaded machine can hold a frame of either game up that long), and
// from the nearest of the steering angles the owner had then (`degrees`).
struct Gap {
  double now = 1e9, metres = 1e9, degrees = 1e9;
};
Gap GapToOwner(const std::vector<nlohmann::json>& owner, double t, double stale,
               const nlohmann::json& copy) {
  const double x = copy["x"], z = copy["z"], steer = copy["steer"];
  Gap gap;
  const nlohmann::json* prev = nullptr;
  for (const auto& l : owner) {
    if (l["own"].is_null()) continue;
    const double lt = l["t"];
    if (prev && lt >= t - stale) {
      const double at = (*prev)["t"], ax = (*prev)["own"]["x"], az = (*prev)["own"]["z"];
      const double bx = l["own"]["x"], bz = l["own"]["z"];
      const double dx = bx - ax, dz = bz - az, len = dx * dx + dz * dz;
      if (lt > t) {  // the owner's frames on either side of t
        const double u = lt > at ? (t - at) / (lt - at) : 0;
        gap.now = std::hypot(ax + u * dx - x, az + u * dz - z);
        break;
      }
      const double u = len > 0 ? std::clamp(((x - ax) * dx + (z - az) * dz) / len, 0.0, 1.0) : 0;
      gap.metres = std::min(gap.metres, std::hypot(ax + u * dx - x, az + u * dz - z));
      gap.degrees = std::min(gap.degrees, std::fabs(l["own"]["steer"].get<double>() - steer));
    }
    prev = &l;
  }
  return gap;
}

TEST_F(OnlineMatchTest, AfterTenSecondsOfDrivingEachCopyIsWithinHalfAMetreAndSteersAsItsOwner) {
  ASSERT_GT(server_.port(), 0) << server_.output();
  // Each bot drives a tight circle round its own start for 10 s, then lets go and coasts;
  // the two never meet, so nothing but the streams moves the copies.
  const std::vector<std::string> drive = {"--online-drive", "10"};
  auto a = Game("alice", "random", 31, drive);
  ASSERT_TRUE(WaitFor("alice", "Room Joined Current Players = 1", 60)) << ReadFile(Log("alice"));
  auto b = Game("bob", "random", 32, drive);
  // The second after the drive, in each game's own time from its robot's building.
  constexpr double kDrive = 10, kWindow = 1, kStale = 0.25;
  auto firstOwn = [](const std::vector<nlohmann::json>& report) -> const nlohmann::json* {
    for (const auto& l : report)
      if (!l["own"].is_null()) return &l;
    return nullptr;
  };
  auto pastWindow = [&](const std::string& name) {
    const auto report = ReportOf(name);
    const nlohmann::json* first = firstOwn(report);
    return first && report.back()["time"].get<double>() >
                        (*first)["time"].get<double>() + kDrive + kWindow + 1;
  };
  for (int i = 0; i < 1200 && !(pastWindow("alice") && pastWindow("bob")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  a->Signal(SIGTERM);
  b->Signal(SIGTERM);
  a->Wait();
  b->Wait();
  ASSERT_TRUE(pastWindow("alice") && pastWindow("bob"))
      << ReadFile(Log("alice")) << ReadFile(Log("bob"));

  const auto aliceSaw = ReportOf("alice"), bobSaw = ReportOf("bob");
  for (const auto& [owner, copy, who] : {std::tuple{&aliceSaw, &bobSaw, "alice's robot"},
                                         std::tuple{&bobSaw, &aliceSaw, "bob's robot"}}) {
    const nlohmann::json& first = *firstOwn(*owner);
    const double from = first["time"].get<double>() + kDrive;
    // The window in wall time, and how far the owner drove before it.
    double wallFrom = 0, wallTo = 0, driven = 0, steer = 0;
    const nlohmann::json* prev = nullptr;
    for (const auto& l : *owner) {
      if (l["own"].is_null()) continue;
      if (prev)
        driven += std::hypot(l["own"]["x"].get<double>() - (*prev)["own"]["x"].get<double>(),
                             l["own"]["z"].get<double>() - (*prev)["own"]["z"].get<double>());
      prev = &l;
      const double time = l["time"];
      if (time < from) continue;
      if (wallFrom == 0) wallFrom = l["t"];
      if (time > from + kWindow) break;
      wallTo = l["t"];
      steer = l["own"]["steer"];
    }
    EXPECT_GT(driven, 20) << who << " hardly moved";
    EXPECT_GT(std::fabs(steer), 10) << who << " drove no circle";
    // The copy's frames in the window: the farthest it was from its owner, in place and in
    // steering, and how far it typically was from where the owner was at the same moment.
    Gap worst{0, 0, 0};
    nlohmann::json offAt, offSteerAt;
    std::vector<double> now;
    for (const auto& l : *copy) {
      const double t = l["t"];
      if (t < wallFrom || t > wallTo || l["other"].is_null()) continue;
      const Gap gap = GapToOwner(*owner, t, kStale, l["other"]);
      now.push_back(gap.now);
      if (gap.metres >= worst.metres) std::tie(worst.metres, offAt) = std::tie(gap.metres, l);
      if (gap.degrees >= worst.degrees)
        std::tie(worst.degrees, offSteerAt) = std::tie(gap.degrees, l);
    }
    ASSERT_GT(now.size(), 10u) << who;
    std::nth_element(now.begin(), now.begin() + now.size() / 2, now.end());
    EXPECT_LE(now[now.size() / 2], 0.5) << who << "'s copy, the median";
    EXPECT_LE(worst.metres, 0.5) << who << "'s copy, at " << offAt;
    EXPECT_LE(worst.degrees, 0.5) << who << "'s copy, at " << offSteerAt;
  }
}

}  // namespace
}  // namespace ra::test
