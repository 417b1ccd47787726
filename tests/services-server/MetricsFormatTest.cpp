// Both servers' /metrics as Prometheus reads them: `promtool check metrics` (Debian's
// prometheus package) finds nothing to complain about, after some traffic has filled in the
// labelled series.

#include <cstdlib>
#include <fstream>
#include <regex>

#include "ServicesFixture.h"
#include "network/RoomServerProcess.h"
#include "platform/services/api/ServicesApi.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"

namespace ra::test {
namespace {

class MetricsFormatTest : public ServicesTest {
 protected:
  // promtool's verdict on `metrics`: "" when it passes, its complaints (or why it could not
  // run) otherwise.
  std::string Promtool(const std::string& metrics) {
    const auto file = dir_.path() / "metrics.txt";
    const auto out = dir_.path() / "promtool.txt";
    std::ofstream(file) << metrics;
    ChildProcess check({"/bin/sh", "-c", "exec promtool check metrics < \"$0\"", file.string()},
                       out);
    const int code = check.Wait();
    return code == 0 ? "" : "exit " + std::to_string(code) + ": " + ReadFile(out);
  }
  TempDir dir_{"ra-metrics"};
};

TEST_P(MetricsFormatTest, BothServersMetricsPassPromtool) {
  if (std::system("command -v promtool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "promtool is not installed; scripts/install-deps adds the prometheus package";
  // Answers of several routes and statuses, and an open push stream.
  api().Get(std::string(api::kTimePath));
  api().Get("/no/such/path");
  api().SignUp("Metrics");
  EventReader stream(port(), api().NewPushToken());
  const Reply services = api().Get(std::string(api::kMetricsPath));
  ASSERT_EQ(services.status, 200);
  EXPECT_NE(services.body.find("ra_requests_total{route=\"GET /time\",status=\"200\"} 1"),
            std::string::npos)
      << services.body;
  EXPECT_EQ(Promtool(services.body), "") << services.body;

  RoomServerProcess rooms({"--status-port", "0"});
  ASSERT_NE(rooms.port(), 0) << rooms.output();
  std::smatch status;
  const std::string line = rooms.WaitForLine("status on http://");
  ASSERT_TRUE(std::regex_search(line, status, std::regex(R"(127\.0\.0\.1:(\d+))"))) << line;
  httplib::Client client("127.0.0.1", std::stoi(status[1]));
  const auto answer = client.Get("/metrics");
  ASSERT_TRUE(answer) << "the room server's status port does not answer";
  EXPECT_NE(answer->body.find("rooms_drops_total{reason=\"malformed\"} 0"), std::string::npos)
      << answer->body;
  EXPECT_EQ(Promtool(answer->body), "") << answer->body;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, MetricsFormatTest, ::testing::Values(StoreKind::kSqlite),
                         StoreName);

}  // namespace
}  // namespace ra::test
