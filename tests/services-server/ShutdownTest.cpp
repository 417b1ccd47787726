// Stopping the services while pushes arrive: the store's listener is stopped before what it
// delivers into goes. The push hub installs the listener and stops it as it goes, so a
// delivery into a hub that is gone cannot happen; the store holds one listener at a time and
// asserts that, which makes a hub that went without stopping its listener fail at once.

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "Metrics.h"
#include "PushHub.h"
#include "RateLimiter.h"
#include "ServicesFixture.h"
#include "Store.h"
#include "WorkerPool.h"
#include "platform/services/api/ServicesApi.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"

namespace ra::test {
namespace {

class ShutdownTest : public ServicesTest {};
class PushHubLifetimeTest : public ServicesTest {};

// Once a hub is gone, the store has no listener left delivering into it: another takes its
// place and hears the store. Left installed, the gone hub's listener trips the store's
// one-listener assertion here (and would have run on a destroyed hub under the old shutdown).
TEST_P(PushHubLifetimeTest, AHubThatGoesTakesTheStoresListenerWithIt) {
  const auto store = services::Store::Open(dbUrl(), 2);
  services::Metrics metrics;
  services::RateLimiter limits;
  services::WorkerPool workers(1, 8);
  for (int hub = 0; hub < 2; ++hub)
    services::PushHub(*store, metrics, limits, workers, 10);  // made and gone
  std::atomic<int> heard{0};
  store->Listen([&](const std::string& payload) {
    if (payload == "probe") ++heard;
  });
  store->Notify("probe");
  for (int i = 0; i < 500 && heard == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  store->StopListening();
  EXPECT_EQ(heard, 1);
}

TEST_P(ShutdownTest, StopsCleanlyWhilePushesArriveFromAnotherProcess) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  const std::string device = api().NewPushToken();
  ASSERT_EQ(api().RegisterDevice(ben, device).status, 200);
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
RA_SERVICES_STORES(PushHubLifetimeTest);

}  // namespace
}  // namespace ra::test
