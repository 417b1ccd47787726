// What one client's connections may cost the services: descriptors run out without the server
// spinning, one address holds a bounded number of connections, and a request begun must arrive
// whole in time.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ServicesFixture.h"
#include "platform/services/api/ServicesApi.h"
#include "support/PipedProcess.h"
#include "support/TempDir.h"

namespace ra::test {
namespace {

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// True when the server closes `fd` within `seconds`.
bool ClosedWithin(int fd, double seconds) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
  char byte;
  return read(fd, &byte, 1) <= 0;
}

// The user and system CPU seconds process `pid` has used.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
  long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(ConnectionLimitsTest, OutOfDescriptorsTheServerWaitsInsteadOfSpinning) {
  TempDir dir("ra-services-fds");
  PipedProcess server({"/bin/sh", "-c", "ulimit -n 48 && exec \"$0\" \"$@\"", ServerBinary(),
                       "--db", "sqlite:" + (dir.path() / "db.sqlite").string(), "--threads", "1",
                       "--port", "0", "--address", "127.0.0.1", "--connections-per-address",
                       "1000"});
  const std::string line = server.WaitForLine("listening on ");
  ASSERT_FALSE(line.empty());
  const int port = std::stoi(line.substr(line.rfind(':') + 1));
  // More connections than the server has descriptors for: the rest wait in its accept queue.
  std::vector<int> held;
  for (int i = 0; i < 80; ++i) held.push_back(Connect(port));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double before = CpuSeconds(server.pid());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(CpuSeconds(server.pid()) - before, 0.3) << "the accept loop spins";
  for (int fd : held) close(fd);
  // Descriptors free again: it serves.
  Api api(port);
  Reply time;
  for (int i = 0; i < 50 && time.status != 200; ++i) {
    time = api.Get(std::string(api::kTimePath));
    if (time.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(time.status, 200);
}

TEST(ConnectionLimitsTest, OneAddressHoldsAtMostItsConnectionsAndHalfSentRequestsTimeOut) {
  TempDir dir("ra-services-limits");
  ServerProcess server({"--db", "sqlite:" + (dir.path() / "db.sqlite").string(),
                        "--connections-per-address", "4", "--request-seconds", "1"});
  ASSERT_NE(server.port(), 0);
  const std::string request = "GET /time HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> held;
  for (int i = 0; i < 4; ++i) held.push_back(Connect(server.port()));
  // Half a request on the first: closed once its time is up, while the idle ones stay.
  ASSERT_EQ(write(held[0], request.data(), 20), 20);
  const int fifth = Connect(server.port());
  EXPECT_TRUE(ClosedWithin(fifth, 2)) << "a fifth connection from one address was kept";
  close(fifth);
  EXPECT_TRUE(ClosedWithin(held[0], 3)) << "a half-sent request held its connection";
  close(held[0]);
  ASSERT_EQ(write(held[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
  char answer[12] = {};
  ASSERT_EQ(read(held[1], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
  EXPECT_EQ(std::string(answer, 12), "HTTP/1.1 200") << "an idle connection is no half request";
  // The place the half request held is free again.
  const int again = Connect(server.port());
  ASSERT_EQ(write(again, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  EXPECT_FALSE(ClosedWithin(again, 0.5));
  close(again);
  for (std::size_t i = 1; i < held.size(); ++i) close(held[i]);
}

}  // namespace
}  // namespace ra::test
