// The services' web pages in a real browser (headless Chromium): the leaderboard's rows are
// the store's, a name with markup in it shows as text, a player's card shows what the store
// holds, the operator page shows the figures of /metrics and the room server's, and no page
// logs anything to the console. Each page's picture is kept in build/<preset>/screenshots/.

#include <ctime>
#include <regex>

#include "ServicesFixture.h"
#include "network/RoomServerProcess.h"
#include "platform/services/api/ServicesApi.h"
#include "support/BuildTree.h"
#include "support/HeadlessChromium.h"

namespace ra::test {
namespace {

using nlohmann::json;

const std::string kShots = (BinaryDir() / "screenshots").string();
// Names of at most 25 bytes, as the social network keeps them.
constexpr const char* kMarkupName = "<img src=x onerror=1>&\"'";
constexpr const char* kScriptName = "<script>alert(1)</script>";

struct ShownRow {
  int rank;
  std::string name;  // as the DOM serialises the text: markup stays escaped
  int level;
  bool operator==(const ShownRow&) const = default;
};

class WebPagesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    if (HeadlessChromium::Find().empty())
      GTEST_SKIP() << "chromium is not installed; scripts/install-deps adds it";
    std::filesystem::create_directories(kShots);
  }

  std::string Url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
  }

  // A player with a backend account and a games sign-in; its level reached when `level` > 0.
  struct Scored {
    Player player;
    std::string gamesToken;
  };
  Scored Play(const std::string& name, int level) {
    Scored s{api().SignUp(name), ""};
    Reply r = api().Post(std::string(api::kGamesSignInPath),
                         {{api::kDeviceSecret, s.player.deviceSecret}});
    EXPECT_EQ(r.status, 200) << r.body;
    if (r.status != 200) return s;
    s.gamesToken = r.json[api::kAccessToken];
    if (level > 0) {
      EXPECT_EQ(
          api()
              .Post(std::string(api::kGamesScorePath),
                    {{api::kLeaderboardId, "level_reached"}, {api::kScore, level}}, s.gamesToken)
              .status,
          200);
    }
    return s;
  }

  static std::vector<ShownRow> Rows(const std::string& dom) {
    static const std::regex row(
        R"re(<tr><td class="rank">(\d+)</td><td class="player">.*?<span class="name">(.*?)</span>.*?</td><td class="level">(\d+)</td></tr>)re");
    std::vector<ShownRow> rows;
    for (std::sregex_iterator m(dom.begin(), dom.end(), row), end; m != end; ++m)
      rows.push_back({std::stoi((*m)[1]), (*m)[2], std::stoi((*m)[3])});
    return rows;
  }

  static std::string Escaped(const std::string& text) {
    // How a browser serialises text: & < > escaped, quotes as they are.
    std::string out;
    for (char c : text) {
      if (c == '&')
        out += "&amp;";
      else if (c == '<')
        out += "&lt;";
      else if (c == '>')
        out += "&gt;";
      else
        out += c;
    }
    return out;
  }
};

TEST_P(WebPagesTest, TheLeaderboardShowsTheStoresTop100WithMarkupAsText) {
  // 102 players: the page stops at 100. Ties go to the earlier report, as in the game's list.
  std::vector<Scored> players;
  players.push_back(Play(kMarkupName, 70));
  players.push_back(Play(kScriptName, 65));
  for (int i = 0; i < 100; ++i) players.push_back(Play("Racer " + std::to_string(i), 1 + i % 60));
  players.push_back(Play("Never cleared", 0));  // signed in, no score: not on the board

  const Reply top =
      api().Get(std::string(api::kGamesTopPath) + "?leaderboardId=level_reached&count=100",
                players[0].gamesToken);
  ASSERT_EQ(top.status, 200) << top.body;
  std::vector<ShownRow> stored;
  for (const auto& e : top.json[api::kEntries])
    stored.push_back({e[api::kRank].get<int>(), Escaped(e[api::kName].get<std::string>()),
                      e[api::kScore].get<int>()});
  ASSERT_EQ(stored.size(), 100u);

  const PageVisit page =
      HeadlessChromium::Visit(Url("/leaderboard"), 1000, std::string(kShots) + "/leaderboard.png");
  ASSERT_TRUE(page.ran) << page.log;
  EXPECT_EQ(Rows(page.dom), stored);
  ASSERT_GE(Rows(page.dom).size(), 2u);
  EXPECT_EQ(Rows(page.dom)[0].name, "&lt;img src=x onerror=1&gt;&amp;\"'");
  EXPECT_EQ(Rows(page.dom)[1].name, "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(page.dom.find("<img src=\"x\""), std::string::npos) << "a name became an element";
  EXPECT_EQ(page.dom.find("<script>alert"), std::string::npos) << "a name became a script";
  EXPECT_TRUE(page.console.empty()) << page.console.front();
  EXPECT_TRUE(std::filesystem::exists(std::string(kShots) + "/leaderboard.png"));
}

TEST_P(WebPagesTest, APlayersCardShowsNamePictureLevelAndRankAtTheIdTheGameShares) {
  Play("Ada", 42);
  const Scored me = Play(kMarkupName, 17);
  const Scored unranked = Play("Newcomer", 0);
  const Reply rank =
      api().Get(std::string(api::kGamesRankPath) + "?leaderboardId=level_reached", me.gamesToken);
  ASSERT_EQ(rank.status, 200);
  ASSERT_EQ(rank.json[api::kRank], 2);

  const std::string card = "/players/" + me.player.playerId;
  const PageVisit page =
      HeadlessChromium::Visit(Url(card), 1000, std::string(kShots) + "/player-card.png");
  ASSERT_TRUE(page.ran) << page.log;
  EXPECT_NE(page.dom.find("<h1 class=\"name\">" + Escaped(kMarkupName) + "</h1>"),
            std::string::npos)
      << page.dom;
  EXPECT_NE(page.dom.find("Level 17 reached"), std::string::npos) << page.dom;
  EXPECT_NE(page.dom.find("Rank <b>2</b>"), std::string::npos) << page.dom;
  EXPECT_EQ(page.dom.find("<img src=\"x\""), std::string::npos) << "the name became an element";
  // The picture loaded: a failed load would be a console line.
  EXPECT_NE(page.dom.find("src=\"" + card + "/picture?type=large\""), std::string::npos);
  EXPECT_TRUE(page.console.empty()) << page.console.front();
  const Reply picture = api().Get(card + "/picture?type=large");
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.body.substr(1, 3), "PNG");

  const Reply fresh = api().Get("/players/" + unranked.player.playerId);
  EXPECT_EQ(fresh.status, 200);
  EXPECT_NE(fresh.body.find("No level cleared yet"), std::string::npos);
  for (const std::string bad :
       {"/players/NOSUCHPLAYER", "/players/%3Cb%3E", "/players/", "/players/../leaderboard"}) {
    const Reply none = api().Get(bad);
    EXPECT_EQ(none.status, 404) << bad;
    EXPECT_EQ(none.body.find("<b>"), std::string::npos) << bad;
  }
}

TEST_P(WebPagesTest, TheOperatorPageShowsTheFiguresOfBothServersMetrics) {
  RoomServerProcess rooms({"--status-port", "0"});
  ASSERT_NE(rooms.port(), 0) << rooms.output();
  const std::string line = rooms.WaitForLine("status on http://");
  std::smatch url;
  ASSERT_TRUE(std::regex_search(line, url, std::regex(R"(http://[0-9.]+:\d+)"))) << line;
  auto services = StartServer({"--rooms-status", url.str()});
  ASSERT_NE(services->port(), 0);
  Api api2(services->port());

  // One player online (a fresh presence write) and one open push stream.
  const Player online = api2.SignUp("Online");
  const long long gameClock = (std::time(nullptr) + 62135596800LL) % 100000000LL;
  ASSERT_EQ(
      api2.Post(std::string(api::kStatisticsPath),
                {{"statistics", json::array({{{"name", "OnlineStatus"}, {"value", 1}},
                                             {{"name", "UpdateTime"}, {"value", gameClock}}})}},
                online.ticket)
          .status,
      200);
  const std::string device = api2.NewPushToken();
  EventReader stream(services->port(), device);

  const PageVisit page =
      HeadlessChromium::Visit("http://127.0.0.1:" + std::to_string(services->port()) + "/operator",
                              5000, std::string(kShots) + "/operator.png");
  ASSERT_TRUE(page.ran) << page.log;
  EXPECT_NE(page.dom.find("<dd id=\"rooms\">0</dd>"), std::string::npos) << page.dom;
  EXPECT_NE(page.dom.find("<dd id=\"room-players\">0</dd>"), std::string::npos) << page.dom;
  EXPECT_NE(page.dom.find("<dd id=\"online\">1</dd>"), std::string::npos) << page.dom;
  EXPECT_NE(page.dom.find("<dd id=\"streams\">1</dd>"), std::string::npos) << page.dom;
  // Two readings or more: a rate, and the metrics route among the rows.
  EXPECT_TRUE(std::regex_search(page.dom, std::regex(R"(<dd id="rate">\d+\.\d</dd>)"))) << page.dom;
  EXPECT_NE(page.dom.find("<td>GET /metrics</td>"), std::string::npos) << page.dom;
  EXPECT_NE(page.dom.find("Read at"), std::string::npos) << page.dom;
  EXPECT_TRUE(page.console.empty()) << page.console.front();
}

RA_SERVICES_STORES(WebPagesTest);

}  // namespace
}  // namespace ra::test
