// A store whose writer is held (a long transaction, another process): requests that need no
// store and status reads are still answered, and the waiting writes complete once it is free.

#include <sqlite3.h>

#include <atomic>
#include <pqxx/pqxx>
#include <thread>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::test {
namespace {

using nlohmann::json;

// Holds the store's write lock from outside the server until it goes: SQLite's one writer, or
// PostgreSQL's statistics table (reads go on beside an EXCLUSIVE lock).
class WriteLock {
 public:
  explicit WriteLock(const std::string& url) {
    if (url.starts_with("sqlite:")) {
      sqlite3_open(url.substr(7).c_str(), &sqlite_);
      EXPECT_EQ(sqlite3_exec(sqlite_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
      postgres_ = std::make_unique<pqxx::connection>(url);
      work_ = std::make_unique<pqxx::work>(*postgres_);
      work_->exec("LOCK TABLE statistics IN EXCLUSIVE MODE");
    }
  }
  ~WriteLock() {
    if (sqlite_) sqlite3_close(sqlite_);  // rolls the open transaction back
    work_.reset();
  }

 private:
  sqlite3* sqlite_ = nullptr;
  std::unique_ptr<pqxx::connection> postgres_;
  std::unique_ptr<pqxx::work> work_;
};

class BusyStoreTest : public ServicesTest {
 protected:
  BusyStoreTest() { flags_.insert(flags_.end(), {"--threads", "2"}); }
};

TEST_P(BusyStoreTest, TimeAndStatusChecksAreAnsweredWhileWritesWaitForTheStore) {
  Player anna = api().SignUp(), ben = api().SignUp();
  ASSERT_EQ(api().AddFriend(anna, ben.playerId).status, 200);
  ASSERT_EQ(api().AddFriend(ben, anna.playerId).status, 200);
  const json write = {{api::kStatistics, json::array({{{"name", "OnlineStatus"}, {"value", 1}}})}};

  std::atomic<int> written{0}, failed{0};
  std::vector<std::thread> writers;
  {
    WriteLock lock(dbUrl());
    // More writes than the server has I/O threads, each on a connection of its own.
    for (int i = 0; i < 6; ++i)
      writers.emplace_back([&] {
        Api own(port());
        const int status = own.Post(std::string(api::kStatisticsPath), write, ben.ticket).status;
        (status == 200 ? written : failed)++;
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    Api prompt(port(), 3);
    const Reply time = prompt.Get(std::string(api::kTimePath));
    EXPECT_EQ(time.status, 200) << "GET /time waited for the store";
    const Reply status =
        prompt.Call(anna, "CheckOnlineStatus", {{"OPID", ben.playerId}, {"MPID", ""}});
    EXPECT_EQ(status.status, 200) << "CheckOnlineStatus waited for the writer: " << status.body;
    EXPECT_EQ(written + failed, 0) << "the writes should still be waiting for the lock";
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(written, 6);
}

RA_SERVICES_STORES(BusyStoreTest);

}  // namespace
}  // namespace ra::test
