// bench-services: a keep-alive load generator against robot-arena-services (8 server threads,
// SQLite in a temp folder, in this process), side by side with a bare peer: a minimal
// asynchronous Beast server written here as Beast's examples write one, on as many threads,
// answering /time with the same text and nothing else. The servers' threads run on the first 8
// cores and the generator's (one blocking connection each) on the others, so the load never
// takes a server's core. Reports requests/s and p99 per call, the memory 2,000 open push streams
// cost, and last
//   services: time X req/s, stats read Y req/s, ratio to bare Z
// where Z is the bare server's /time rate over ours (1.0 = our server costs nothing more).

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PublicRoutes.h"
#include "ServicesApp.h"
#include "platform/services/api/ServicesApi.h"

using namespace ra::services;
namespace api = ra::api;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr int kServerThreads = 8;
constexpr int kConnections = 32;
constexpr double kSeconds = 1.5;
constexpr int kStreams = 2000;
constexpr int kTimeConnections = 8;  // /time callers beside the writers

// Threads created from now on run on cores [first, first + count) (all cores when the machine
// has too few to keep the server and the load apart).
void PinNewThreads(int first, int count) {
  const int cores = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  if (cores < kServerThreads + 2) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c = first; c < first + count && c < cores; ++c) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}
void OnServerCores() { PinNewThreads(0, kServerThreads); }
void OnLoadCores() { PinNewThreads(kServerThreads, 1 << 10); }

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Sends one request and reads its whole answer; false when the connection failed.
bool RoundTrip(int fd, const std::string& request, std::string& buffer, int& status) {
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
    return false;
  buffer.clear();
  char chunk[8192];
  std::size_t headerEnd = std::string::npos, need = 0;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    if (headerEnd == std::string::npos) {
      headerEnd = buffer.find("\r\n\r\n");
      if (headerEnd == std::string::npos) continue;
      const auto length = buffer.find("Content-Length: ");
      need = headerEnd + 4 +
             (length == std::string::npos ? 0 : std::stoul(buffer.substr(length + 16)));
      status = std::stoi(buffer.substr(9, 3));
    }
    if (buffer.size() >= need) return true;
  }
}

std::string RequestText(const std::string& method, const std::string& path,
                        const std::string& bearer, const std::string& body) {
  std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!bearer.empty()) r += "Authorization: Bearer " + bearer + "\r\n";
  if (method == "POST")
    r +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

struct Figures {
  double perSecond = 0;
  double p99Ms = 0;
  long errors = 0;
};

// One connection per request text, each driven by a thread of its own for kSeconds; the
// groups run at the same time and are reported apart.
std::vector<Figures> LoadTogether(int port, const std::vector<std::vector<std::string>>& groups) {
  std::atomic<bool> stop{false};
  std::vector<std::string> requests;
  std::vector<std::size_t> groupOf;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (const std::string& r : groups[g]) {
      requests.push_back(r);
      groupOf.push_back(g);
    }
  std::vector<std::vector<double>> latencies(requests.size());
  std::vector<long> errors(requests.size(), 0);
  std::vector<std::thread> threads;
  for (std::size_t c = 0; c < requests.size(); ++c)
    threads.emplace_back([&, c] {
      const int fd = Connect(port);
      std::string buffer;
      int status = 0;
      while (fd >= 0 && !stop.load(std::memory_order_relaxed)) {
        const auto start = std::chrono::steady_clock::now();
        if (!RoundTrip(fd, requests[c], buffer, status)) {
          ++errors[c];
          break;
        }
        if (status != 200) ++errors[c];
        latencies[c].push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
      }
      if (fd >= 0) close(fd);
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
  stop = true;
  for (auto& t : threads) t.join();
  std::vector<Figures> figures(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<double> all;
    for (std::size_t c = 0; c < requests.size(); ++c) {
      if (groupOf[c] != g) continue;
      all.insert(all.end(), latencies[c].begin(), latencies[c].end());
      figures[g].errors += errors[c];
    }
    std::sort(all.begin(), all.end());
    figures[g].perSecond = static_cast<double>(all.size()) / kSeconds;
    figures[g].p99Ms = all.empty() ? 0 : all[all.size() * 99 / 100];
  }
  return figures;
}

Figures Load(int port, const std::vector<std::string>& requests) {
  return LoadTogether(port, {requests})[0];
}

long RssKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return 0;
}

std::string RandomHex(std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 64; ++i) out.push_back(kDigits[random() % 16]);
  return out;
}

// --- the bare peer ----------------------------------------------------------------------------

// A minimal asynchronous Beast server, written as Beast's own examples write one: an acceptor
// on one io_context run by kServerThreads threads, each connection on a strand of its own
// reading a request, answering the time as /time does, and reading the next (keep-alive).
// No router, no metrics, no limits, no store: what any Beast server costs.
class BareSession : public std::enable_shared_from_this<BareSession> {
 public:
  explicit BareSession(tcp::socket socket) : stream_(std::move(socket)) {}
  void Start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
  }

 private:
  void Read() {
    request_ = {};
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->Answer();
                     });
  }
  void Answer() {
    response_ = {};
    response_.result(http::status::ok);
    response_.version(request_.version());
    response_.set(http::field::content_type, "text/plain");
    response_.body() = PublicRoutes::TimeText(std::time(nullptr));
    response_.keep_alive(request_.keep_alive());
    response_.prepare_payload();
    http::async_write(stream_, response_,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (!ec && self->response_.keep_alive()) self->Read();
                      });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
};

class BareServer {
 public:
  BareServer() : acceptor_(context_, {net::ip::make_address("127.0.0.1"), 0}) { Accept(); }
  unsigned short port() const { return acceptor_.local_endpoint().port(); }
  void Run(int threads) {
    for (int i = 0; i < threads; ++i) pool_.emplace_back([this] { context_.run(); });
  }
  void Stop() {
    context_.stop();
    for (auto& t : pool_) t.join();
  }

 private:
  void Accept() {
    acceptor_.async_accept(net::make_strand(context_),
                           [this](beast::error_code ec, tcp::socket socket) {
                             if (!ec) {
                               socket.set_option(tcp::no_delay(true));  // as ours does
                               std::make_shared<BareSession>(std::move(socket))->Start();
                             }
                             Accept();
                           });
  }

  net::io_context context_;
  tcp::acceptor acceptor_;
  std::vector<std::thread> pool_;
};

void Print(const char* what, const Figures& f) {
  std::printf("%-22s %9.0f req/s   p99 %6.3f ms%s\n", what, f.perSecond, f.p99Ms,
              f.errors ? ("   (" + std::to_string(f.errors) + " errors)").c_str() : "");
}

}  // namespace

int main() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const auto folder =
      std::filesystem::temp_directory_path() / ("ra-bench-services-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ServerOptions options;
  options.address = "127.0.0.1";
  options.port = 0;
  options.db = "sqlite:" + (folder / "services.sqlite").string();
  options.threads = kServerThreads;
  options.signInsPerAccount = options.signInsPerAddress = 1 << 30;
  options.pushTokensPerAddress = 1 << 30;
  options.connectionsPerAddress = 1 << 30;
  options.friendRequestsPerDay = 1 << 30;
  OnServerCores();
  ServicesApp app(options, "");
  std::thread serving([&] { app.Run(); });
  const int port = app.port();
  OnLoadCores();

  // Players, each with friends and presence, one per connection.
  httplib::Client client("127.0.0.1", port);
  std::mt19937_64 random{7};
  std::vector<std::string> tickets, ids;
  for (int i = 0; i < kConnections; ++i) {
    auto social = nlohmann::json::parse(
        client
            .Post(std::string(api::kSocialSignInPath),
                  nlohmann::json{{"deviceSecret", RandomHex(random)}, {"appId", "robot-arena"}}
                      .dump(),
                  "application/json")
            ->body);
    auto login = nlohmann::json::parse(
        client
            .Post(std::string(api::kLoginPath),
                  nlohmann::json{{"accessToken", social["accessToken"]}, {"createAccount", true}}
                      .dump(),
                  "application/json")
            ->body);
    tickets.push_back(login["sessionTicket"]);
    ids.push_back(login["playerId"]);
  }
  const std::string stats = nlohmann::json{{"statistics",
                                            {{{"name", "OnlineStatus"}, {"value", 1}},
                                             {{"name", "UpdateTime"}, {"value", 4242}}}}}
                                .dump();
  for (int i = 0; i < kConnections; ++i) {
    httplib::Headers auth{{"Authorization", "Bearer " + tickets[i]}};
    client.Post(std::string(api::kStatisticsPath), auth, stats, "application/json");
    // Friends both ways (the status check needs both halves): the 10 before and after.
    for (int f = 1; f <= 10; ++f)
      for (int other : {(i + f) % kConnections, (i + kConnections - f) % kConnections})
        client.Post(std::string(api::kAddFriendPath), auth,
                    nlohmann::json{{"friendPlayerId", ids[other]}}.dump(), "application/json");
  }

  auto each = [&](auto make) {
    std::vector<std::string> r;
    for (int i = 0; i < kConnections; ++i) r.push_back(make(i));
    return r;
  };
  const Figures time = Load(port, each([](int) { return RequestText("GET", "/time", "", ""); }));
  const Figures statsRead =
      Load(port, each([&](int i) {
             return RequestText("GET", std::string(api::kStatisticsPath), tickets[i], "");
           }));
  const Figures statsWrite =
      Load(port, each([&](int i) {
             return RequestText("POST", std::string(api::kStatisticsPath), tickets[i], stats);
           }));
  const Figures check = Load(
      port, each([&](int i) {
        return RequestText(
            "POST", std::string(api::kCloudFunctionPath), tickets[i],
            nlohmann::json{{"functionName", "CheckOnlineStatus"},
                           {"parameters", {{"OPID", ids[(i + 1) % kConnections]}, {"MPID", ""}}}}
                .dump());
      }));
  const Figures friends =
      Load(port, each([&](int i) {
             return RequestText("GET", std::string(api::kFriendsPath), tickets[i], "");
           }));
  // /time beside writes that keep the store's one writer busy: the I/O threads never wait on
  // the store, so its p99 should stay near the idle one.
  const std::vector<std::string> someTimes(kTimeConnections, RequestText("GET", "/time", "", ""));
  const Figures idleTime = Load(port, someTimes);
  const std::vector<Figures> mixed = LoadTogether(
      port, {someTimes, each([&](int i) {
               return RequestText("POST", std::string(api::kStatisticsPath), tickets[i], stats);
             })});

  // 2,000 devices holding their push streams open.
  std::vector<std::string> tokens;
  for (int i = 0; i < kStreams; ++i)
    tokens.push_back(nlohmann::json::parse(
        client.Post(std::string(api::kPushTokenPath), "{}", "application/json")
            ->body)["deviceToken"]);
  const long before = RssKiB();
  std::vector<int> streams;
  for (const std::string& token : tokens) {
    const int fd = Connect(port);
    const std::string r = RequestText("GET", std::string(api::kPushStreamPath), token, "");
    if (fd < 0 || write(fd, r.data(), r.size()) != static_cast<ssize_t>(r.size())) break;
    char header[512];
    if (read(fd, header, sizeof header) <= 0) break;
    streams.push_back(fd);
  }
  const long after = RssKiB();
  for (int fd : streams) close(fd);
  app.Stop();
  serving.join();

  OnServerCores();
  BareServer bare;
  bare.Run(kServerThreads);
  OnLoadCores();
  const Figures bareTime =
      Load(bare.port(), each([](int) { return RequestText("GET", "/time", "", ""); }));
  bare.Stop();
  std::filesystem::remove_all(folder);

  std::printf("%d keep-alive connections, %d server threads, %.1f s per call, SQLite\n",
              kConnections, kServerThreads, kSeconds);
  Print("/time (bare Beast)", bareTime);
  Print("/time", time);
  Print("statistics read", statsRead);
  Print("statistics write", statsWrite);
  Print("CheckOnlineStatus", check);
  Print("friend list", friends);
  Print("/time, 8 callers", idleTime);
  Print("/time beside writes", mixed[0]);
  Print("writes beside /time", mixed[1]);
  std::printf("/time p99 beside writes: %.2f x its idle p99\n",
              idleTime.p99Ms > 0 ? mixed[0].p99Ms / idleTime.p99Ms : 0.0);
  std::printf("push streams: %zu held open, %.1f MB more resident memory\n", streams.size(),
              static_cast<double>(after - before) / 1024.0);
  std::printf("services: time %.0f req/s, stats read %.0f req/s, ratio to bare %.2f\n",
              time.perSecond, statsRead.perSecond,
              time.perSecond > 0 ? bareTime.perSecond / time.perSecond : 0.0);
  return 0;
}
