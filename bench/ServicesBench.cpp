// bench-services: a keep-alive load generator against robot-arena-services (SQLite in a temp
// folder, in this process), side by side with a bare peer: a minimal asynchronous Beast server
// written here as Beast's examples write one, on as many threads, answering /time with the same
// text and nothing else. Reports requests/s and p99 per call, the memory 2,000 open push streams
// cost, and last
//   services: time X req/s, stats read Y req/s, ratio to bare Z
// where Z is the bare server's /time rate over ours (1.0 = our server costs nothing more).
//
// Cores: the bench splits the cores it may run on (all, or what `taskset -c` gives it) into four
// sets of its own: the server's I/O threads (one per core), its store workers, the callers that
// write and the callers that time /time; the other calls' callers use the last two sets. So no
// load thread takes a server core, no store worker an I/O thread's, and the /time callers never
// wait for a core behind the writers' callers. With fewer than 6 cores nothing is pinned and
// the figures say less.
//
// "/time p99 beside writes" asks whether requests that need no store wait on it: 8 callers of
// /time call alone, then beside 32 callers whose writes (50 statistics each) keep the store's
// one writer busy all the time while leaving the I/O threads room, then beside 32 callers of
// small writes (2 statistics), in 10 rounds of 0.3 s a phase (so a change in the machine's other
// load falls on every phase alike). Every caller keeps its connection throughout and calls only
// in its phases. The p99 of all the rounds beside writes is set against that of all the rounds
// alone. Near 1 means the I/O threads never wait for the store; I/O threads that ran store work
// made it seconds. Small writes come about six times as fast, so they fill the I/O threads as
// well as the store, and their figure also counts the I/O threads' own work for them.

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
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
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

constexpr int kConnections = 32;
constexpr double kSeconds = 1.5;
constexpr int kStreams = 2000;
constexpr int kTimeConnections = 8;  // /time callers beside the writers
constexpr int kRounds = 10;          // rounds of /time alone, beside writes and beside small writes
constexpr double kRoundSeconds = 0.3;

using Cores = std::vector<int>;  // empty: wherever the scheduler likes

// The cores this process may run on.
Cores AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  Cores out;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) out.push_back(c);
  return out;
}

// The calling thread, and the threads it creates from now on, run on `cores`.
void RunOn(const Cores& cores) {
  if (cores.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cores) CPU_SET(c, &set);
  sched_setaffinity(0, sizeof set, &set);
}

struct Layout {
  Cores io, workers, writers, callers;
  int serverThreads = 2;
  Cores Load() const {
    Cores all = callers;
    all.insert(all.end(), writers.begin(), writers.end());
    return all;
  }
};

// Four disjoint sets out of the allowed cores; 6 give 2 cores to the /time callers, 1 to the
// writers' callers, 1 to the store workers (SQLite writes on one at a time) and 2 to I/O.
Layout Split(const Cores& allowed) {
  const int n = static_cast<int>(allowed.size());
  Layout out;
  if (n < 6) {
    out.serverThreads = std::max(2, n);
    return out;
  }
  const int callers = std::max(2, n / 6), writers = std::max(1, n / 6);
  const int workers = std::max(1, (n - callers - writers) / 3);
  auto next = allowed.begin();
  auto take = [&](Cores& into, int count) {
    into.assign(next, next + count);
    next += count;
  };
  take(out.callers, callers);
  take(out.writers, writers);
  take(out.workers, workers);
  take(out.io, static_cast<int>(allowed.end() - next));
  out.serverThreads = static_cast<int>(out.io.size());
  return out;
}

std::string Describe(const Cores& cores) {
  if (cores.empty()) return "any";
  std::string out;
  for (int c : cores) out += (out.empty() ? "" : ",") + std::to_string(c);
  return out;
}

// Opens a blocking connection to this machine. The caller owns the descriptor and must close it;
// -1 means the connection was refused.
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
  // Without TCP_NODELAY a small request could wait in the kernel for the acknowledgement of
  // earlier data, and the latencies would measure that wait instead of the server.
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
  // `need` is the length of the whole answer, known only once the blank line after the headers has
  // arrived; until then `headerEnd` stays npos and the loop keeps reading.
  std::size_t headerEnd = std::string::npos, need = 0;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    if (headerEnd == std::string::npos) {
      headerEnd = buffer.find("\r\n\r\n");
      if (headerEnd == std::string::npos) continue;
      // No Content-Length counts as an empty body. With the blank line at offset 120 and a length
      // of 10, `need` is 120 + 4 + 10 = 134 bytes. The 16 skipped characters are the header name,
      // colon and space, and stoul stops at the line end.
      const auto length = buffer.find("Content-Length: ");
      need = headerEnd + 4 +
             (length == std::string::npos ? 0 : std::stoul(buffer.substr(length + 16)));
      // "HTTP/1.1 " takes nine characters, so the three status digits start at offset 9.
      status = std::stoi(buffer.substr(9, 3));
    }
    if (buffer.size() >= need) return true;
  }
}

// Builds a complete request once, to be sent many times. HTTP/1.1 keeps a connection open by
// default, so no Connection header is needed. Only a POST announces a body length, so a body given
// with another method would be misread as the start of the next request.
std::string RequestText(const std::string& method, const std::string& path,
                        const std::string& bearer, const std::string& body) {
  std::string r = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!bearer.empty()) r += "Authorization: Bearer " + bearer + "\r\n";
  if (method == "POST")
    r +=
        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return r + "\r\n" + body;
}

// Round trips of one group of callers, over `seconds`.
struct Samples {
  std::vector<double> latenciesMs;
  long errors = 0;
  double seconds = 0;
  void Add(const Samples& more) {
    latenciesMs.insert(latenciesMs.end(), more.latenciesMs.begin(), more.latenciesMs.end());
    errors += more.errors;
    seconds += more.seconds;
  }
};

// `perSecond` and `p99Ms` cover each answer that arrived, whatever its status; `errors` counts
// answers other than 200 plus connections that broke midway.
struct Figures {
  double perSecond = 0;
  double p99Ms = 0;
  long errors = 0;
};

Figures Summary(Samples samples) {
  std::sort(samples.latenciesMs.begin(), samples.latenciesMs.end());
  const auto& all = samples.latenciesMs;
  return {static_cast<double>(all.size()) / samples.seconds,
          all.empty() ? 0 : all[all.size() * 99 / 100], samples.errors};
}

// Callers on cores of their own, one connection per request text, calling in the phases whose
// bits `phases` holds.
struct Group {
  std::vector<std::string> requests;
  Cores cores;
  unsigned phases = ~0u;
};

// Each request text has a connection driven by a thread of its own, kept for the whole run. In
// each of `rounds` rounds, phase 0, 1, ... up to `phases` run for `seconds` each, every group
// calling in its phases only; the samples are kept per group and phase. Between phases nobody
// calls for kSettle, so the calls of one phase are answered before the next begins, and a call
// that still straddles a change counts for neither.
constexpr auto kSettle = std::chrono::milliseconds(20);
using PhaseSamples = std::vector<std::vector<Samples>>;  // [group][phase]

PhaseSamples Alternate(int port, const std::vector<Group>& groups, int phases, int rounds,
                       double seconds) {
  // The callers read the phase without a lock on every call; only an idle one waits for it.
  std::atomic<int> phase{-1};  // -1: settling
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable changed;
  auto calls = [&](const Group& g, int p) { return p >= 0 && (g.phases >> p & 1u); };
  auto calling = [&](const Group& g) {
    if (const int p = phase.load(); !stop && calls(g, p)) return p;
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stop || calls(g, phase.load()); });
    return stop ? -1 : phase.load();
  };
  std::vector<PhaseSamples> perCaller(groups.size());  // [group][caller][phase]
  std::vector<std::thread> threads;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    perCaller[g].assign(groups[g].requests.size(), std::vector<Samples>(phases));
    for (std::size_t c = 0; c < groups[g].requests.size(); ++c)
      threads.emplace_back([&, g, c] {
        RunOn(groups[g].cores);
        const std::string& request = groups[g].requests[c];
        std::vector<Samples>& mine = perCaller[g][c];
        const int fd = Connect(port);
        std::string buffer;
        int status = 0;
        for (int p; fd >= 0 && (p = calling(groups[g])) >= 0;) {
          const auto start = std::chrono::steady_clock::now();
          if (!RoundTrip(fd, request, buffer, status)) {
            ++mine[p].errors;
            break;
          }
          if (phase.load() != p) continue;
          if (status != 200) ++mine[p].errors;
          mine[p].latenciesMs.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
        }
        if (fd >= 0) close(fd);
      });
  }
  auto set = [&](int to) {
    {
      std::lock_guard lock(mutex);
      phase = to;
    }
    changed.notify_all();
  };
  for (int round = 0; round < rounds; ++round)
    for (int p = 0; p < phases; ++p) {
      set(-1);
      std::this_thread::sleep_for(kSettle);
      set(p);
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  for (auto& t : threads) t.join();
  PhaseSamples out(groups.size(), std::vector<Samples>(phases));
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (int p = 0; p < phases; ++p) {
      for (const std::vector<Samples>& caller : perCaller[g]) out[g][p].Add(caller[p]);
      out[g][p].seconds = rounds * seconds;
    }
  return out;
}

Figures Load(int port, const std::vector<std::string>& requests, const Cores& cores) {
  return Summary(Alternate(port, {{requests, cores}}, 1, 1, kSeconds)[0][0]);
}

// Reads this process's resident memory from the VmRSS line, which Linux gives in kB. stol skips
// the padding before the number and stops at the unit; 0 means the line was not found.
long RssKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return 0;
}

// Gives 64 hex digits. The generator is seeded with a constant in main, so each run signs in with
// the same sequence.
std::string RandomHex(std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 64; ++i) out.push_back(kDigits[random() % 16]);
  return out;
}

// --- the bare peer ----------------------------------------------------------------------------

// A minimal asynchronous Beast server, written as Beast's own examples write one: an acceptor
// on one io_context run by as many threads as ours has, each connection on a strand of its own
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
  const Layout layout = Split(AllowedCores());
  options.threads = layout.serverThreads;
  options.signInsPerAccount = options.signInsPerAddress = 1 << 30;
  options.pushTokensPerAddress = 1 << 30;
  options.connectionsPerAddress = 1 << 30;
  options.friendRequestsPerDay = 1 << 30;
  // Threads keep the cores of the thread that starts them: the app's constructor starts the
  // store workers, Run() the I/O threads.
  RunOn(layout.workers);
  ServicesApp app(options, "");
  RunOn(layout.io);
  std::thread serving([&] { app.Run(); });
  const int port = app.port();
  RunOn(layout.Load());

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
  const Cores load = layout.Load();
  const Figures time =
      Load(port, each([](int) { return RequestText("GET", "/time", "", ""); }), load);
  const Figures statsRead =
      Load(port, each([&](int i) {
             return RequestText("GET", std::string(api::kStatisticsPath), tickets[i], "");
           }),
           load);
  const Figures statsWrite =
      Load(port, each([&](int i) {
             return RequestText("POST", std::string(api::kStatisticsPath), tickets[i], stats);
           }),
           load);
  const Figures check = Load(
      port, each([&](int i) {
        return RequestText(
            "POST", std::string(api::kCloudFunctionPath), tickets[i],
            nlohmann::json{{"functionName", "CheckOnlineStatus"},
                           {"parameters", {{"OPID", ids[(i + 1) % kConnections]}, {"MPID", ""}}}}
                .dump());
      }),
      load);
  const Figures friends =
      Load(port, each([&](int i) {
             return RequestText("GET", std::string(api::kFriendsPath), tickets[i], "");
           }),
           load);
  // /time alone, beside writes that keep the store's one writer busy, and beside a flood of
  // small writes. A write of 50 statistics holds the store about six times as long as one of 2
  // and costs the I/O threads about the same, so the big ones fill the store long before they
  // fill the I/O threads; the small ones fill both.
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 50; ++i)
    many.push_back({{"name", "Bench" + std::to_string(i)}, {"value", i}});
  const std::string bigStats = nlohmann::json{{"statistics", many}}.dump();
  const Group timing{
      std::vector<std::string>(kTimeConnections, RequestText("GET", "/time", "", "")),
      layout.callers};
  auto writing = [&](const std::string& body, unsigned phases) {
    return Group{each([&](int i) {
                   return RequestText("POST", std::string(api::kStatisticsPath), tickets[i], body);
                 }),
                 layout.writers, phases};
  };
  // Phase 0: /time alone; 1: beside big writes; 2: beside small writes.
  const PhaseSamples rounds =
      Alternate(port, {timing, writing(bigStats, 1u << 1), writing(stats, 1u << 2)}, 3, kRounds,
                kRoundSeconds);
  const Figures idleTime = Summary(rounds[0][0]), timeBesideBig = Summary(rounds[0][1]),
                timeBesideSmall = Summary(rounds[0][2]);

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

  RunOn(layout.io);
  BareServer bare;
  bare.Run(layout.serverThreads);
  RunOn(load);
  const Figures bareTime =
      Load(bare.port(), each([](int) { return RequestText("GET", "/time", "", ""); }), load);
  bare.Stop();
  std::filesystem::remove_all(folder);

  std::printf("%d keep-alive connections, %d server threads, %.1f s per call, SQLite\n",
              kConnections, layout.serverThreads, kSeconds);
  std::printf("cores: I/O %s, store workers %s, writers' callers %s, /time callers %s\n",
              Describe(layout.io).c_str(), Describe(layout.workers).c_str(),
              Describe(layout.writers).c_str(), Describe(layout.callers).c_str());
  Print("/time (bare Beast)", bareTime);
  Print("/time", time);
  Print("statistics read", statsRead);
  Print("statistics write", statsWrite);
  Print("CheckOnlineStatus", check);
  Print("friend list", friends);
  Print("/time, 8 callers", idleTime);
  Print("/time beside writes", timeBesideBig);
  Print("writes beside /time", Summary(rounds[1][1]));
  Print("/time, small writes", timeBesideSmall);
  Print("small writes", Summary(rounds[2][2]));
  auto times = [&](const Figures& f) { return idleTime.p99Ms > 0 ? f.p99Ms / idleTime.p99Ms : 0; };
  std::printf("/time p99 beside small writes: %.2f x its idle p99\n", times(timeBesideSmall));
  std::printf("/time p99 beside writes: %.2f x its idle p99 (%d rounds of %.1f s each)\n",
              times(timeBesideBig), kRounds, kRoundSeconds);
  std::printf("push streams: %zu held open, %.1f MB more resident memory\n", streams.size(),
              static_cast<double>(after - before) / 1024.0);
  std::printf("services: time %.0f req/s, stats read %.0f req/s, ratio to bare %.2f\n",
              time.perSecond, statsRead.perSecond,
              time.perSecond > 0 ? bareTime.perSecond / time.perSecond : 0.0);
  return 0;
}
