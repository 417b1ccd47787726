// The game-services leaderboard: best score kept, order by score then the earlier report,
// the caller's rank and the ranks around it.

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

class LeaderboardTest : public ServicesTest {
 protected:
  std::string SignIn() {
    Player p = api().SignUp();  // the social account gives the entry its name
    Reply r =
        api().Post(std::string(api::kGamesSignInPath), {{api::kDeviceSecret, p.deviceSecret}});
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json.is_object() ? r.json[api::kAccessToken].get<std::string>() : "";
  }
  Reply Report(const std::string& token, int score) {
    return api().Post(std::string(api::kGamesScorePath),
                      {{api::kLeaderboardId, "level_reached"}, {api::kScore, score}}, token);
  }
  std::vector<int> Scores(const std::string& path, const std::string& token) {
    std::vector<int> scores;
    const Reply page = api().Get(path, token);
    for (const auto& e : page.json[api::kEntries]) scores.push_back(e[api::kScore]);
    return scores;
  }
};

TEST_P(LeaderboardTest, BestScoreCountsAndTiesGoToTheEarlierReport) {
  std::vector<std::string> players;
  for (int i = 0; i < 6; ++i) players.push_back(SignIn());
  const int scores[] = {12, 40, 7, 40, 3, 25};
  for (int i = 0; i < 6; ++i) ASSERT_EQ(Report(players[i], scores[i]).status, 200);
  // A lower report keeps the best; a higher one replaces it.
  EXPECT_EQ(Report(players[1], 5).json[api::kRank], 1);
  EXPECT_EQ(Report(players[4], 30).json, json({{"rank", 3}, {"score", 30}}));

  const std::string top = std::string(api::kGamesTopPath) + "?leaderboardId=level_reached&count=4";
  EXPECT_EQ(Scores(top, players[0]), (std::vector<int>{40, 40, 30, 25}));
  Reply page = api().Get(top, players[0]);
  // Players 1 and 3 tie at 40: player 1 reported first.
  Reply first =
      api().Get(std::string(api::kGamesRankPath) + "?leaderboardId=level_reached", players[1]);
  Reply second =
      api().Get(std::string(api::kGamesRankPath) + "?leaderboardId=level_reached", players[3]);
  EXPECT_EQ(first.json[api::kRank], 1);
  EXPECT_EQ(second.json[api::kRank], 2);
  EXPECT_EQ(page.json[api::kEntries][0][api::kRank], 1);
  EXPECT_FALSE(page.json[api::kEntries][0][api::kName].get<std::string>().empty());

  // Around player 0 (12, rank 5 of 6): two above, itself, one below.
  EXPECT_EQ(Scores(std::string(api::kGamesAroundPath) + "?leaderboardId=level_reached&count=2",
                   players[0]),
            (std::vector<int>{30, 25, 12, 7}));
  EXPECT_EQ(api().Get(std::string(api::kGamesRankPath) + "?leaderboardId=other", players[0]).status,
            404);
}

RA_SERVICES_STORES(LeaderboardTest);

}  // namespace
}  // namespace ra::test
