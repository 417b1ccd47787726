// The services behind a real HAProxy: per-address limits count the players' addresses that the
// balancer forwards, and a caller cannot choose the address it is counted under.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"
#include "support/PipedProcess.h"

namespace ra::test {
namespace {

// One social sign-in sent from the loopback address `from` (any 127.x.y.z is this machine)
// with the given X-Forwarded-For header ("" sends none); the answer's status, 0 without one.
int SignInFrom(const std::string& from, int port, const std::string& forwardedFor, int device) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd);
    return 0;
  }
  const std::string body = nlohmann::json{
      {api::kDeviceSecret, std::string(63, 'a') + "0123456789abcdef"[device]},
      {api::kAppId,
       "robot-arena"}}.dump();
  std::string request = "POST " + std::string(api::kSocialSignInPath) +
                        " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
                        "application/json\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n";
  if (!forwardedFor.empty()) request += "X-Forwarded-For: " + forwardedFor + "\r\n";
  request += "\r\n" + body;
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    close(fd);
    return 0;
  }
  char head[16] = {};
  std::size_t got = 0;
  while (got < 12) {
    const ssize_t n = read(fd, head + got, 12 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  return got == 12 ? std::atoi(head + 9) : 0;  // "HTTP/1.1 200"
}

class ProxyTest : public ServicesTest {};

TEST_P(ProxyTest, LimitsCountTheAddressTheBalancerForwardsAndNothingACallerWrites) {
  auto services = StartServer({"--trusted-proxy", "127.0.0.1", "--signins-per-address", "2",
                               "--signins-per-account", "1000"});
  ASSERT_GT(services->port(), 0);
  const int lbPort = FreePort();
  const std::string config =
      (std::filesystem::temp_directory_path() / ("ra-proxy-" + std::to_string(getpid()) + ".cfg"))
          .string();
  {
    std::ofstream out(config);
    out << "defaults\n  mode http\n  option forwardfor\n  timeout connect 2s\n"
           "  timeout client 10s\n  timeout server 10s\n"
           "frontend f\n  bind 127.0.0.1:"
        << lbPort << "\n  default_backend b\nbackend b\n  server s 127.0.0.1:" << services->port()
        << "\n";
  }
  // -db: in the foreground, so it is our child and stops with the test.
  PipedProcess haproxy({"/usr/sbin/haproxy", "-db", "-f", config});
  ASSERT_GT(haproxy.pid(), 0) << "HAProxy did not start; scripts/install-deps installs it";
  int first = 0;
  for (int i = 0; i < 100 && first == 0; ++i) {
    first = SignInFrom("127.0.0.2", lbPort, "", 0);
    if (first == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(first, 200) << haproxy.output();

  // Through the balancer: each player's address has its own two sign-ins, whatever header
  // the player sent (the balancer appends the real address, and only the last one counts).
  EXPECT_EQ(SignInFrom("127.0.0.2", lbPort, "127.0.0.9", 1), 200);
  EXPECT_EQ(SignInFrom("127.0.0.2", lbPort, "127.0.0.9", 2), 429);
  EXPECT_EQ(SignInFrom("127.0.0.3", lbPort, "", 3), 200);
  EXPECT_EQ(SignInFrom("127.0.0.9", lbPort, "", 4), 200);

  // Straight to the services from anywhere but the balancer, the header is not read.
  EXPECT_EQ(SignInFrom("127.0.0.4", services->port(), "127.0.0.5", 5), 200);
  EXPECT_EQ(SignInFrom("127.0.0.4", services->port(), "127.0.0.6", 6), 200);
  EXPECT_EQ(SignInFrom("127.0.0.4", services->port(), "127.0.0.7", 7), 429);
  EXPECT_EQ(SignInFrom("127.0.0.5", services->port(), "", 8), 200);
  haproxy.Stop();
  std::filesystem::remove(config);
}

INSTANTIATE_TEST_SUITE_P(Stores, ProxyTest, ::testing::Values(StoreKind::kSqlite), StoreName);

}  // namespace
}  // namespace ra::test
