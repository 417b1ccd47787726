/*
 * Gives each test a store, a server running on it and an HTTP client for that server. SetUp
 * creates them in that order, since each needs the one before. Api's requests all end in ToReply,
 * which reports a transport failure as status 0 instead of throwing. EventReader bypasses the HTTP
 * client and parses the push stream from a plain socket, keeping unread bytes from one Next() to
 * the following one.
 */
#include "ServicesFixture.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/services/api/ServicesApi.h"

namespace ra::test {

namespace {

// Two digits per byte: RandomHex(32) gives 64 characters. The generator is seeded once and then
// shared by later calls.
std::string RandomHex(int bytes) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes * 2; ++i) out.push_back(kDigits[random() % 16]);
  return out;
}

Reply ToReply(const httplib::Result& result) {
  Reply reply;
  // No HTTP answer at all, such as a refused connection or a read timeout: status stays 0 and json
  // null.
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  // With exceptions off, a body that is not JSON parses to a discarded value, which the next line
  // turns into null.
  reply.json = nlohmann::json::parse(result->body, nullptr, false);
  if (reply.json.is_discarded()) reply.json = nullptr;
  return reply;
}

}  // namespace

httplib::Headers Api::Headers(const std::string& bearer) const {
  httplib::Headers headers;
  if (!bearer.empty()) headers.emplace("Authorization", std::string(api::kBearerPrefix) + bearer);
  if (!forwardedFor_.empty()) headers.emplace("X-Forwarded-For", forwardedFor_);
  return headers;
}

// GoogleTest allows only letters, digits and underscores here, and each parameter needs a
// different name.
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::kSqlite ? "Sqlite" : "Postgres";
}

Api::Api(int port, int readTimeoutSeconds) : client_("127.0.0.1", port) {
  // Small requests go out at once instead of waiting to be merged, and one connection serves
  // successive requests.
  client_.set_tcp_nodelay(true);
  client_.set_keep_alive(true);
  client_.set_read_timeout(readTimeoutSeconds, 0);
}

Reply Api::Get(const std::string& path, const std::string& bearer) {
  return ToReply(client_.Get(path, Headers(bearer)));
}

Reply Api::Post(const std::string& path, const nlohmann::json& body, const std::string& bearer) {
  return PostRaw(path, body.dump(), bearer);
}

Reply Api::PostRaw(const std::string& path, const std::string& body, const std::string& bearer) {
  return ToReply(client_.Post(path, Headers(bearer), body, "application/json"));
}

Reply Api::Call(const Player& as, const std::string& name, const nlohmann::json& parameters) {
  return Post(std::string(api::kCloudFunctionPath),
              {{api::kFunctionName, name}, {api::kParameters, parameters}}, as.ticket);
}

Reply Api::RegisterDevice(const Player& who, const std::string& device) {
  return Post(std::string(api::kPushRegisterPath), {{api::kDeviceToken, device}}, who.ticket);
}

Reply Api::AddFriend(const Player& who, const std::string& friendId) {
  return Post(std::string(api::kAddFriendPath), {{api::kFriendPlayerId, friendId}}, who.ticket);
}

// Each step feeds the next: device secret, social token, optional name, backend login. A failed
// sign-in or login records a test failure and returns the player as filled so far, with later
// fields empty; ASSERT cannot be used in a function that returns a value.
Player Api::SignUp(const std::string& name) {
  Player p;
  p.deviceSecret = RandomHex(32);
  Reply social = Post(std::string(api::kSocialSignInPath),
                      {{api::kDeviceSecret, p.deviceSecret}, {api::kAppId, "robot-arena"}});
  EXPECT_EQ(social.status, 200) << social.body;
  if (social.status != 200) return p;
  p.accessToken = social.json[api::kAccessToken];
  p.socialUserId = social.json[api::kUserId];
  if (!name.empty()) {
    EXPECT_EQ(Post(std::string(api::kSocialNamePath), {{api::kName, name}}, p.accessToken).status,
              200);
  }
  Reply login = Post(std::string(api::kLoginPath),
                     {{api::kAccessToken, p.accessToken}, {api::kCreateAccount, true}});
  EXPECT_EQ(login.status, 200) << login.body;
  if (login.status != 200) return p;
  p.playerId = login.json[api::kPlayerId];
  p.ticket = login.json[api::kSessionTicket];
  return p;
}

std::string Api::NewPushToken() {
  Reply r = Post(std::string(api::kPushTokenPath), nlohmann::json::object());
  EXPECT_EQ(r.status, 200) << r.body;
  return r.status == 200 ? r.json[api::kDeviceToken].get<std::string>() : "";
}

EventReader::EventReader(int port, const std::string& deviceToken, const std::string& lastEventId) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "cannot connect to the push stream";
    return;
  }
  const std::string request =
      "GET " + std::string(api::kPushStreamPath) +
      " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + deviceToken + "\r\n" +
      (lastEventId.empty() ? "" : "Last-Event-ID: " + lastEventId + "\r\n") + "\r\n";
  if (write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
    ADD_FAILURE() << "cannot send the push stream request";
}

EventReader::~EventReader() {
  if (fd_ >= 0) close(fd_);
}

// Each pass either takes one complete event out of buffer_ or waits for more bytes. The deadline
// covers the whole call, not each event, and events beyond `count` stay buffered for the next
// call.
std::vector<nlohmann::json> EventReader::Next(int count, double seconds) {
  std::vector<nlohmann::json> events;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (static_cast<int>(events.size()) < count) {
    if (status_ == 0) {
      if (const auto end = buffer_.find("\r\n\r\n"); end != std::string::npos) {
        // In "HTTP/1.1 200 OK" the code is the three characters from index 9. Any status but 200
        // ends the call, as no events will be parsed.
        status_ = std::stoi(buffer_.substr(9, 3));
        buffer_.erase(0, end + 4);
        if (status_ != 200) return events;
      }
    }
    if (status_ == 200) {
      const auto end = buffer_.find("\n\n");
      if (end != std::string::npos) {
        const std::string event = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        const auto data = event.find("data: ");
        // For "id: 17\nevent: push\n..." the newline is at 6, so 6 - 4 = 2 characters, "17", are
        // kept. Ids of events that are not pushes are remembered too, though those events are
        // neither returned nor counted.
        if (event.starts_with("id: ")) lastId_ = event.substr(4, event.find('\n') - 4);
        if (event.find("event: push") != std::string::npos && data != std::string::npos)
          events.push_back(
              nlohmann::json::parse(event.substr(data + 6, event.find('\n', data) - data - 6)));
        // Uses up events already buffered before polling; otherwise the call could wait for bytes
        // while holding a complete event.
        continue;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or a poll error returns what has been collected, without marking the stream as
    // ended.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[4096];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    // Zero is end of file and a negative value a read error such as a reset; both count as ended.
    if (n <= 0) {
      ended_ = true;
      break;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
  return events;
}

void ServicesTest::SetUp() {
  if (GetParam() == StoreKind::kPostgres) {
    postgres_ = std::make_unique<PostgresCluster>(dir_.path());
    if (!postgres_->available()) {
      // A reason in why() means the machine cannot host a cluster, so the test is skipped. No
      // reason means that starting it failed, which is a test failure.
      if (!postgres_->why().empty()) GTEST_SKIP() << postgres_->why();
      GTEST_FAIL() << "the PostgreSQL cluster did not start";
    }
    dbUrl_ = postgres_->url();
  } else {
    dbUrl_ = "sqlite:" + (dir_.path() / "services.sqlite").string();
  }
  server_ = StartServer();
  ASSERT_NE(server_->port(), 0);
  api_ = std::make_unique<Api>(server_->port());
}

void ServicesTest::TearDown() {
  // The server goes before the database it uses.
  api_.reset();
  // Left to the destructors, server_ would go last, after postgres_ and dir_, because it is
  // declared before them.
  server_.reset();
}

// `extra` follows flags_ so that a test can give a flag again with its own value. dbUrl_ must
// already be set, and the caller owns the returned server.
std::unique_ptr<ServerProcess> ServicesTest::StartServer(std::vector<std::string> extra) {
  std::vector<std::string> args = {"--db", dbUrl_};
  args.insert(args.end(), flags_.begin(), flags_.end());
  args.insert(args.end(), extra.begin(), extra.end());
  return std::make_unique<ServerProcess>(args);
}

}  // namespace ra::test
