#pragma once
// The services on loopback for a test, on either store: SQLite in a temp folder or a
// throwaway PostgreSQL cluster. A test names the store with TEST_P and
// INSTANTIATE_TEST_SUITE_P(..., Stores, ...); PostgreSQL cases skip with the reason when the
// binaries are absent.
//
// Api wraps the wire: Post/Get with a bearer secret and a JSON body; SignUp() makes a player
// signed in everywhere (device secret, social token, backend ticket).

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "support/TempDir.h"

namespace ra::test {

enum class StoreKind { kSqlite, kPostgres };

struct Reply {
  int status = 0;
  nlohmann::json json;  // null when the body is not JSON
  std::string body;
};

struct Player {
  std::string deviceSecret;
  std::string accessToken;  // social network
  std::string socialUserId;
  std::string playerId;  // backend
  std::string ticket;    // backend session ticket
};

class Api {
 public:
  explicit Api(int port, int readTimeoutSeconds = 10);
  Reply Get(const std::string& path, const std::string& bearer = "");
  Reply Post(const std::string& path, const nlohmann::json& body, const std::string& bearer = "");
  Reply PostRaw(const std::string& path, const std::string& body, const std::string& bearer = "");
  // Cloud function call as the game makes it.
  Reply Call(const Player& as, const std::string& name, const nlohmann::json& parameters);
  // `friendId` added to `who`'s friend list (one way), as the game's add-friend request does it.
  Reply AddFriend(const Player& who, const std::string& friendId);
  Player SignUp(const std::string& name = "");
  std::string NewPushToken();
  // `device` registered for `who`'s pushes, as the game registers its push token.
  Reply RegisterDevice(const Player& who, const std::string& device);
  // The requests after it name `address` as the caller's in X-Forwarded-For, as a balancer
  // forwards them ("" names none).
  void ForwardFor(const std::string& address) { forwardedFor_ = address; }

 private:
  httplib::Headers Headers(const std::string& bearer) const;

  httplib::Client client_;
  std::string forwardedFor_;
};

// A push stream read on a plain socket: the events of the stream as they come.
class EventReader {
 public:
  // `lastEventId` acknowledges the pushes up to it, as a reconnecting device does.
  EventReader(int port, const std::string& deviceToken, const std::string& lastEventId = "");
  ~EventReader();
  // The data lines of the next `count` push events, waiting up to `seconds`; fewer on timeout.
  std::vector<nlohmann::json> Next(int count, double seconds = 5);
  int status() const { return status_; }
  const std::string& lastId() const { return lastId_; }
  // True once the server has closed the stream.
  bool ended() const { return ended_; }

 private:
  std::string lastId_;
  bool ended_ = false;
  int fd_ = -1;
  int status_ = 0;
  std::string buffer_;
};

class ServicesTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts (another) server on this test's store with the fixture's flags plus `extra`.
  std::unique_ptr<ServerProcess> StartServer(std::vector<std::string> extra = {});
  Api& api() { return *api_; }
  const std::string& dbUrl() const { return dbUrl_; }
  int port() const { return server_->port(); }
  // Flags every server of the test gets (rate limits out of the way unless a test sets them).
  std::vector<std::string> flags_ = {"--signins-per-account",
                                     "1000",
                                     "--signins-per-address",
                                     "1000",
                                     "--invites-per-hour",
                                     "100000",
                                     "--threads",
                                     "4"};
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<Api> api_;

 private:
  TempDir dir_{"ra-services"};
  std::unique_ptr<PostgresCluster> postgres_;
  std::string dbUrl_;
};

std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);

}  // namespace ra::test

#define RA_SERVICES_STORES(Suite)                                                      \
  INSTANTIATE_TEST_SUITE_P(                                                            \
      Stores, Suite,                                                                   \
      ::testing::Values(ra::test::StoreKind::kSqlite, ra::test::StoreKind::kPostgres), \
      ra::test::StoreName)
