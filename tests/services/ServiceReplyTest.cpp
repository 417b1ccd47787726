// Reading the services' answers in the game's clients: a garbled answer (a field of the wrong
// type, a list that is no list, a number too large for its field) fails the call with an error
// naming the field, where one reader used to throw an unnamed JSON error and the other passed a
// wrong-typed field off as an empty one.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/install/InstallLayout.h"
#include "platform/services/BackendClient.h"
#include "platform/services/Config.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/api/ServicesApi.h"
#include "services/LoopbackServer.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

class ServiceReplyTest : public test::EngineFixture {
 protected:
  ServiceReplyTest() {
    const auto file = data_.path() / "robot-arena.json";
    std::ofstream(file) << R"({"services": {"url": ")" << server_.Url("")
                        << R"(", "connectTimeoutSeconds": 2, "readTimeoutSeconds": 2}})";
    EXPECT_TRUE(Config::Load(file));
  }
  ~ServiceReplyTest() override { Config::Load(install::ConfigFile()); }

  template <class T>
  T Await(const std::shared_ptr<Async<T>>& op) {
    EXPECT_TRUE(FramesUntil([&] { return op->isDone(); }));
    return op->isDone() ? op->result() : T{};
  }

  test::LoopbackServer server_;
};

struct PageCase {
  const char* what;
  const char* body;
  const char* error;  // what the call's error must hold; "" for a good answer
  std::size_t entries;
};

TEST_F(ServiceReplyTest, ALeaderboardPageReadsOrFailsNamingTheField) {
  const PageCase cases[] = {
      {"no entries field", "{}", "", 0},
      {"a rank given as text", R"({"entries": [{"rank": "1", "score": 90}]})",
       "\"rank\" is not a whole number", 0},
      {"a fractional score", R"({"entries": [{"rank": 1, "score": 9.5}]})",
       "\"score\" is not a whole number", 0},
      {"a name given as a number", R"({"entries": [{"rank": 1, "name": 7}]})",
       "\"name\" is not text", 0},
      {"entries that are no list", R"({"entries": {"rank": 1}})", "\"entries\" is not a list", 0},
      {"an entry that is no object", R"({"entries": [3]})", "is no JSON object", 0},
      {"an answer that is no object", R"([1, 2])", "is no JSON object", 0},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Answer(std::string(api::kGamesTopPath), c.body);
    const auto page = Await(GameServicesClient::LoadTopScores("wins", 10));
    if (*c.error == '\0') {
      EXPECT_EQ(page.error, "");
    } else {
      EXPECT_NE(page.error.find("unreadable answer from the services"), std::string::npos)
          << page.error;
      EXPECT_NE(page.error.find(c.error), std::string::npos) << page.error;
    }
    EXPECT_EQ(page.entries.size(), c.entries);
  }
  // A missing field reads as empty, as before.
  server_.Answer(std::string(api::kGamesTopPath),
                 R"({"entries": [{"rank": 1, "playerId": "p1", "name": "Ann", "score": 90},
                                 {"rank": 2}]})");
  const auto page = Await(GameServicesClient::LoadTopScores("wins", 10));
  ASSERT_EQ(page.entries.size(), 2u);
  EXPECT_EQ(page.entries[0].rank, 1);
  EXPECT_EQ(page.entries[0].playerId, "p1");
  EXPECT_EQ(page.entries[0].name, "Ann");
  EXPECT_EQ(page.entries[0].score, 90);
  EXPECT_EQ(page.entries[1].name, "");
  EXPECT_EQ(page.entries[1].score, 0);
}

// The backend's reader let a wrong-typed name through as "" and reported success.
TEST_F(ServiceReplyTest, BackendStatisticsFailOnAWrongTypeOrAValueBeyondTheirField) {
  const std::string path(api::kStatisticsPath);
  server_.Answer(path, R"({"statistics": [{"name": 5, "value": 1}]})");
  auto result = Await(BackendClient::GetPlayerStatistics());
  EXPECT_NE(result.error.find("\"name\" is not text"), std::string::npos) << result.error;
  EXPECT_TRUE(result.statistics.empty());

  server_.Answer(path, R"({"statistics": [{"name": "Wins", "value": 3000000000}]})");
  result = Await(BackendClient::GetPlayerStatistics());
  EXPECT_NE(result.error.find("\"value\" is not a whole number from -2147483648 to 2147483647"),
            std::string::npos)
      << result.error;

  server_.Answer(path, R"({"statistics": [{"name": "Wins", "value": -4}]})");
  result = Await(BackendClient::GetPlayerStatistics());
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(result.statistics.size(), 1u);
  EXPECT_EQ(result.statistics[0].name, "Wins");
  EXPECT_EQ(result.statistics[0].value, -4);
}

}  // namespace
}  // namespace ra
