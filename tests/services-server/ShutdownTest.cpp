// Stopping the services while another process floods them with push wake-ups on the same
// PostgreSQL: the listener is stopped before what it delivers into goes, so the stop is clean.

#include <atomic>
#include <csignal>
#include <thread>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"

namespace ra::test {
namespace {

class ShutdownTest : public ServicesTest {};

TEST_P(ShutdownTest, StopsCleanlyWhilePushesArriveFromAnotherProcess) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  const std::string device = api().NewPushToken();
  ASSERT_EQ(
      api()
          .Post(std::string(api::kPushRegisterPath), {{api::kDeviceToken, device}}, ben.ticket)
          .status,
      200);
  for (int round = 0; round < 3; ++round) {
    TempDir dir("ra-services-stop");
    const auto log = dir.path() / "log";
    ChildProcess holder({ServerBinary(), "--db", dbUrl(), "--port", "0", "--address", "127.0.0.1",
                         "--threads", "2"},
                        log);
    ASSERT_TRUE(WaitForText(log, "listening on 127.0.0.1:", 20)) << ReadFile(log);
    const std::string text = ReadFile(log);
    const int holderPort = std::stoi(text.substr(text.rfind(':') + 1));
    EventReader stream(holderPort, device);
    stream.Next(1, 0.2);  // open, with what an earlier round left
    std::atomic<bool> done{false};
    std::thread flood([&] {
      Api own(port());
      while (!done) own.Call(anna, "InviteToParty", {{"OPID", ben.playerId}, {"ROOMID", "1"}});
    });
    stream.Next(20, 1.0);  // the wake-ups reach the holder's stream
    holder.Signal(SIGTERM);
    EXPECT_EQ(holder.Wait(), 0) << ReadFile(log);
    done = true;
    flood.join();
    EXPECT_EQ(ReadFile(log).find("Sanitizer"), std::string::npos) << ReadFile(log);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ShutdownTest, ::testing::Values(StoreKind::kPostgres), StoreName);

}  // namespace
}  // namespace ra::test
