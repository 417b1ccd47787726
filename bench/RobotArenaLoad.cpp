// robot-arena-load: a population of players on a running robot-arena back end.
//
//   robot-arena-load --players N --seconds S [--services URL] [--in-rounds M] [--time-scale K]
//                    [--round-seconds R] [--ramp-seconds R] [--kill-room-at T]
//                    [--kill-services-at T] [--http-threads N] [--room-threads N]
//                    [--cores LIST|all]
//
// Without --services it reads the cluster that scripts/cluster runs ($RA_CLUSTER_DIR, or
// /tmp/robot-arena-cluster-<uid>, file cluster.json): the balancer's URL, and the room servers'
// ids, the pids to kill and the cores the cluster left to the generator (`loadCores`): the
// generator runs on those, so it never takes a server's core and no server takes its own;
// `--cores` names others (e.g. 9-14 or 8,10-12), `--cores all` any. Where a match is played, the
// players ask the services' room directory, as the game does: the directory names the server and
// signs a ticket for it. Every player speaks the services' wire contract (api/ServicesApi.h) and
// the room protocol (protocol/RoomProtocol.h), as the game does, but without the game: its clients
// are one per process (one push stream, one room connection), a population is not.
//
// Each player signs in (social sign-in and backend login, timed together as "sign-in"), signs
// in to the game services, registers a device for pushes and keeps a push stream open,
// reconnecting with Last-Event-ID as the game's push client does. It writes its presence every
// 30 s / K, and now and then reports a score and reads the leaderboard, checks a friend's
// status, sends a friend request (the receiver accepts it when the push arrives), or invites a
// friend to a party. The first M players are fighters, paired in duos that befriend each other:
// a duo alternates a random match (each member asks for a random match on its own) and a
// private match (one gets a room code from the directory, creates the room and invites the
// other, who joins by that code when the "New Challenge" push arrives). A round streams at
// 20 Hz and sends a call a second each way.
//
// Every player has its own loopback address (127.1.x.y), so the services' per-address limits
// count players, as they would on the internet. HTTP is one connection per request, as the
// game's HTTP client does.
//
// Measured: per operation, count, throughput, p50/p99/max and errors; push delivery from the
// call that raised the push to its arrival; a push whose call answered 200 and that never
// arrived is lost. "random-match" and "private-match" run from asking the directory to the
// room's full event (the game then counts 3 s down before the round). The relay rows time a
// stream or call from the moment its sender hands it to ENet (the time travels in the packet)
// to its arrival in the receiving player's socket (the kernel's receive time of the datagram):
// the room server's relay and the network, not how long the generator took to send it (its
// threads pace 20 Hz by polling) or to read it. "relay-stream-read" counts to the moment the
// generator took the stream from ENet, so the two show the generator's own share. --kill-room-at
// kills the first room server and reports when its players were told ("told-server-gone") and every
// placement on it afterwards ("placed-after-kill", timed from the kill); --kill-services-at
// kills the first services process. The last line is `load: players N, errors E, pushes lost L`.
//
// Sections: options · statistics · HTTP · push expectations · rooms · players · main.

// clang-format off
#include <utility>  // before Asio's awaitable.hpp, which uses std::exchange without it
// clang-format on

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/protocol.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/network/protocol/RoomProtocol.h"
#include "platform/services/ReconnectBackoff.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/api/ServicesApi.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using net::awaitable;
using net::use_awaitable;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double NowMs() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}
// The relay is timed on the wall clock, the clock the kernel stamps received datagrams with.
std::int64_t WallNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// --- options ---------------------------------------------------------------------------------

struct RoomServer {
  std::string id;
  std::string host;
  int port = 0;
  pid_t pid = 0;
};

struct Options {
  int players = 100;
  double seconds = 60;
  std::string services;  // http://host:port
  int inRounds = -1;     // fighters; default a fifth of the players
  double timeScale = 1;  // presence every 30 s / timeScale
  double roundSeconds = 30;
  double rampSeconds = -1;
  double killRoomAt = -1;
  double killServicesAt = -1;
  int httpThreads = 4;
  int roomThreads = 4;
  std::string cores;  // the generator's cores ("9-14"); empty or "all": any
  std::vector<RoomServer> rooms;
  std::vector<pid_t> servicesPids;
  std::string appId = "robot-arena", appVersion = "2";  // config/robot-arena.json's rooms
};

bool ReadCluster(Options& o) {
  const char* env = std::getenv("RA_CLUSTER_DIR");
  const std::string dir =
      env ? env : "/tmp/robot-arena-cluster-" + std::to_string(static_cast<long>(getuid()));
  std::ifstream in(dir + "/cluster.json");
  const json cluster = json::parse(in, nullptr, false);
  if (!cluster.is_object()) {
    std::fprintf(stderr,
                 "robot-arena-load: no running cluster at %s (start one with scripts/cluster "
                 "start, or pass --services URL)\n",
                 dir.c_str());
    return false;
  }
  if (o.services.empty()) o.services = cluster.value("services", "");
  for (const auto& r : cluster.value("rooms", json::array()))
    o.rooms.push_back(
        {r.value("id", ""), r.value("host", "127.0.0.1"), r.value("port", 0), r.value("pid", 0)});
  for (const auto& s : cluster.value("servicesProcesses", json::array()))
    o.servicesPids.push_back(s.value("pid", 0));
  if (o.cores.empty()) o.cores = cluster.value("loadCores", "");
  return true;
}

// Runs this process, and every thread it starts from here on, on the cores of `list` ("9-14",
// "8,10-12"); false with the reason when the list is malformed or names no core it may use.
bool PinTo(const std::string& list, std::string& error) {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    const std::string part = list.substr(at, end - at);
    int first = -1, last = -1, used = -1;
    const auto whole = [&] { return used == static_cast<int>(part.size()); };
    if (std::sscanf(part.c_str(), "%d-%d%n", &first, &last, &used) != 2 || !whole()) {
      used = -1;
      if (std::sscanf(part.c_str(), "%d%n", &first, &used) == 1 && whole()) last = first;
    }
    if (!whole() || first < 0 || last < first || last >= CPU_SETSIZE) {
      error = "--cores " + list + ": \"" + part + "\" is no core or range (e.g. 9-14 or 8,10-12)";
      return false;
    }
    for (int core = first; core <= last; ++core) CPU_SET(core, &set);
    at = end + 1;
  }
  if (CPU_COUNT(&set) == 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
    error = "--cores " + list + ": no core of it is online or allowed here";
    return false;
  }
  return true;
}

// --- statistics ------------------------------------------------------------------------------

class Stats {
 public:
  void Ok(const std::string& op, double ms) {
    Op& o = Get(op);
    std::lock_guard lock(o.mutex);
    ++o.count;
    o.ms.push_back(static_cast<float>(ms));
  }
  void Fail(const std::string& op, const std::string& why) {
    Op& o = Get(op);
    std::lock_guard lock(o.mutex);
    ++o.count;
    ++o.errors;
    if (o.firstErrors.size() < 3) o.firstErrors.push_back(why);
  }
  void Samples(const std::string& op, std::vector<float>& ms) {
    Op& o = Get(op);
    std::lock_guard lock(o.mutex);
    o.count += static_cast<long>(ms.size());
    o.ms.insert(o.ms.end(), ms.begin(), ms.end());
    ms.clear();
  }
  long Errors() {
    long total = 0;
    std::lock_guard lock(mutex_);
    for (auto& [name, o] : ops_) total += o.errors;
    return total;
  }
  void Print(double seconds) {
    std::lock_guard lock(mutex_);
    std::printf("%-18s %9s %9s %9s %9s %9s %7s\n", "operation", "count", "per s", "p50 ms",
                "p99 ms", "max ms", "errors");
    for (auto& [name, o] : ops_) {
      std::sort(o.ms.begin(), o.ms.end());
      auto at = [&](double q) {
        return o.ms.empty() ? 0.0 : o.ms[std::min(o.ms.size() - 1, std::size_t(q * o.ms.size()))];
      };
      std::printf("%-18s %9ld %9.1f %9.2f %9.2f %9.2f %7ld\n", name.c_str(), o.count,
                  static_cast<double>(o.count) / seconds, at(0.5), at(0.99),
                  o.ms.empty() ? 0.0 : o.ms.back(), o.errors);
      for (const auto& why : o.firstErrors) std::printf("    error: %s\n", why.c_str());
    }
  }

 private:
  struct Op {
    std::mutex mutex;
    long count = 0, errors = 0;
    std::vector<float> ms;
    std::vector<std::string> firstErrors;
  };
  Op& Get(const std::string& name) {
    std::lock_guard lock(mutex_);
    return ops_[name];
  }
  std::mutex mutex_;
  std::map<std::string, Op> ops_;
};

Stats g_stats;
std::atomic<bool> g_running{true};   // false: no new actions; the run drains
std::atomic<bool> g_stopped{false};  // true: everything stops

// --- HTTP ------------------------------------------------------------------------------------

struct Endpoint {
  std::string host;
  unsigned short port = 0;
};

Endpoint ParseUrl(const std::string& url) {
  Endpoint e;
  std::string rest = url.substr(url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
  const auto colon = rest.find(':');
  e.host = rest.substr(0, colon);
  e.port = static_cast<unsigned short>(
      colon == std::string::npos ? 80 : std::atoi(rest.c_str() + colon + 1));
  return e;
}

struct Reply {
  int status = 0;
  json body;
  std::string error;  // "" on a 2xx answer
};

// A socket bound to the player's own loopback address, connected to the services.
awaitable<beast::tcp_stream> Connect(const std::string& source, const Endpoint& to) {
  tcp::socket socket(co_await net::this_coro::executor);
  socket.open(tcp::v4());
  socket.set_option(tcp::no_delay(true));
  const int one = 1;
  setsockopt(socket.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
  socket.bind({net::ip::make_address(source), 0});
  beast::tcp_stream stream(std::move(socket));
  stream.expires_after(10s);
  co_await stream.async_connect(tcp::endpoint(net::ip::make_address(to.host), to.port),
                                use_awaitable);
  co_return stream;
}

awaitable<Reply> Http(const std::string& source, const Endpoint& to, http::verb verb,
                      const std::string& target, const std::string& bearer,
                      const json& body = nullptr) {
  Reply reply;
  try {
    beast::tcp_stream stream = co_await Connect(source, to);
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, to.host);
    request.keep_alive(false);
    if (!bearer.empty())
      request.set(http::field::authorization, std::string(ra::api::kBearerPrefix) + bearer);
    if (!body.is_null()) {
      request.set(http::field::content_type, "application/json");
      request.body() = body.dump();
    }
    request.prepare_payload();
    co_await http::async_write(stream, request, use_awaitable);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    co_await http::async_read(stream, buffer, response, use_awaitable);
    reply.status = static_cast<int>(response.result_int());
    reply.body = json::parse(response.body(), nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    if (reply.status < 200 || reply.status > 299)
      reply.error = std::to_string(reply.status) + " " + target + " " + response.body();
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  } catch (const std::exception& e) {
    reply.error = target + ": " + e.what();
  }
  co_return reply;
}

// One timed call: counted under `op`, failures with the reason.
awaitable<Reply> Timed(const std::string& op, const std::string& source, const Endpoint& to,
                       http::verb verb, const std::string& target, const std::string& bearer,
                       const json& body = nullptr) {
  const double start = NowMs();
  Reply reply = co_await Http(source, to, verb, target, bearer, body);
  if (reply.error.empty())
    g_stats.Ok(op, NowMs() - start);
  else
    g_stats.Fail(op, reply.error);
  co_return reply;
}

// Values other threads send to one player's strand, taken in order by the player's routines.
template <class T>
class Signal {
 public:
  explicit Signal(net::any_io_executor executor) : timer_(executor) {}
  void Set(T value) {
    net::post(timer_.get_executor(), [this, value = std::move(value)] {
      values_.push_back(value);
      timer_.cancel();
    });
  }
  // The oldest value, or nothing after `limit` or once the run stops.
  awaitable<std::optional<T>> Wait(Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (values_.empty() && Clock::now() < deadline && !g_stopped) {
      timer_.expires_at(std::min(deadline, Clock::now() + 1s));
      beast::error_code ec;
      co_await timer_.async_wait(net::redirect_error(use_awaitable, ec));
    }
    if (values_.empty()) co_return std::nullopt;
    std::optional<T> v = std::move(values_.front());
    values_.pop_front();
    co_return v;
  }
  void Reset() { values_.clear(); }

 private:
  net::steady_timer timer_;
  std::deque<T> values_;
};

awaitable<void> Sleep(Clock::duration d) {
  net::steady_timer timer(co_await net::this_coro::executor);
  timer.expires_after(d);
  beast::error_code ec;
  co_await timer.async_wait(net::redirect_error(use_awaitable, ec));
}

// --- push expectations -----------------------------------------------------------------------

// Every push a call should raise is expected before the call goes out, so a push that outruns
// the call's answer still finds its entry; a call that fails takes its entry back.
class Pushes {
 public:
  using Key = std::string;  // receiver's player id | title | sender's player id
  static Key Of(const std::string& to, std::string_view title, const std::string& from) {
    return to + "|" + std::string(title) + "|" + from;
  }
  std::uint64_t Expect(const Key& key) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = ++next_;
    waiting_[key].push_back({id, NowMs(), false});
    return id;
  }
  void Answered(const Key& key, std::uint64_t id, bool ok) {
    std::lock_guard lock(mutex_);
    auto& list = waiting_[key];
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->id != id) continue;
      if (ok)
        it->answered = true;
      else
        list.erase(it);
      return;
    }
    if (ok) return;  // it arrived before the answer
  }
  // Returns false for a push nobody waited for (a repeat: delivery is at least once).
  bool Arrived(const Key& key) {
    double sent = 0;
    {
      std::lock_guard lock(mutex_);
      auto found = waiting_.find(key);
      if (found == waiting_.end() || found->second.empty()) {
        ++repeats_;
        return false;
      }
      sent = found->second.front().sentMs;
      found->second.pop_front();
    }
    g_stats.Ok("push-delivery", NowMs() - sent);
    return true;
  }
  long Lost() {
    std::lock_guard lock(mutex_);
    long lost = 0;
    for (auto& [key, list] : waiting_)
      for (auto& e : list) lost += e.answered ? 1 : 0;
    return lost;
  }
  long Repeats() {
    std::lock_guard lock(mutex_);
    return repeats_;
  }

 private:
  struct Entry {
    std::uint64_t id;
    double sentMs;
    bool answered;
  };
  std::mutex mutex_;
  std::map<Key, std::deque<Entry>> waiting_;
  std::uint64_t next_ = 0;
  long repeats_ = 0;
};

Pushes g_pushes;

// --- rooms -----------------------------------------------------------------------------------

constexpr std::uint8_t kOnRoomFill = 1;  // the game's room-full event code
constexpr int kStreamHz = 20;
constexpr std::size_t kStreamPayload = 40;

enum class SeatKind { Random, Host, Guest };

constexpr const char* kUnreachable = "the room server did not answer";

// How a seat's match went, told to the player's strand.
struct SeatNews {
  enum Kind { Created, Full, Lost, Failed } kind = Failed;
  std::string why;
};

struct SeatRequest {
  int player = 0;
  SeatKind kind = SeatKind::Random;
  int server = 0;  // index into g_servers
  std::string host;
  int port = 0;
  bool someoneWaits = false;  // the directory's `waiting`: retry a random join that finds none
  std::string code;           // the room's name (private rooms: the code)
  std::string ticket;
  std::function<void(SeatNews)> tell;  // runs on the room thread; posts to the player's strand
};

// What the generator follows of each room server: one entry per server of the cluster, and a
// last one for any server the directory names that the cluster does not list.
struct ServerHealth {
  std::string id;
  std::atomic<double> killedMs{0};
  std::atomic<long> seated{0};  // seats on it now
};
std::vector<std::unique_ptr<ServerHealth>> g_servers;

int ServerIndex(const std::string& id) {
  for (std::size_t i = 0; i + 1 < g_servers.size(); ++i)
    if (g_servers[i]->id == id) return static_cast<int>(i);
  return static_cast<int>(g_servers.size()) - 1;
}

// The arrival times of the datagrams the running room thread's host has read, by the index of
// the peer each came for (the ENet header's peer id); set by the thread for its own host.
thread_local std::vector<std::int64_t>* t_arrivals = nullptr;

// ENet hands every datagram it reads to this first. The kernel's receive time of the last
// datagram read from the socket (SIOCGSTAMPNS) is kept for the peer it is for. ENet reads a
// batch of datagrams before it hands out their packets, so a packet is timed by the last
// datagram of its peer in the batch: never earlier than it arrived.
int NoteArrival(ENetHost* host, ENetEvent*) {
  if (!t_arrivals || host->receivedDataLength < sizeof(enet_uint16)) return 0;
  enet_uint16 header = 0;
  std::memcpy(&header, host->receivedData, sizeof header);
  const std::size_t peer = ENET_NET_TO_HOST_16(header) &
                           ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  if (peer >= t_arrivals->size()) return 0;  // a connect's reply names no peer yet
  timespec ts{};
  (*t_arrivals)[peer] = ioctl(host->socket, SIOCGSTAMPNS, &ts) == 0
                            ? ts.tv_sec * 1'000'000'000LL + ts.tv_nsec
                            : WallNs();  // the first read turns the stamps on
  return 0;                              // ENet goes on with the datagram
}

// One thread's room connections: an ENet host whose peers are the seats it was given.
class RoomThread {
 public:
  explicit RoomThread(const Options& options) : options_(options) {
    host_ = enet_host_create(nullptr, 4000, ra::protocol::kChannelCount, 0, 0);
    host_->intercept = NoteArrival;
    arrivals_.assign(host_->peerCount, 0);
  }
  ~RoomThread() { enet_host_destroy(host_); }

  void Take(SeatRequest request) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(request));
  }
  void Leave(int player) {
    std::lock_guard lock(mutex_);
    leaving_.push_back(player);
  }

  void Run() {
    t_arrivals = &arrivals_;
    while (!g_stopped) {
      Admit();
      ENetEvent event;
      int served = enet_host_service(host_, &event, 1);
      while (served > 0) {
        Handle(event);
        served = enet_host_service(host_, &event, 0);
      }
      Send();
      CheckSilence();
      if (stream_.size() > 4096) {
        g_stats.Samples("relay-stream", stream_);
        g_stats.Samples("relay-stream-read", streamRead_);
      }
      if (call_.size() > 512) g_stats.Samples("relay-call", call_);
    }
    g_stats.Samples("relay-stream", stream_);
    g_stats.Samples("relay-stream-read", streamRead_);
    g_stats.Samples("relay-call", call_);
  }

 private:
  struct Seat {
    SeatRequest request;
    ENetPeer* peer = nullptr;
    int actor = 0;
    bool welcomed = false;
    bool full = false;
    bool leaving = false;
    double guestUntilMs = 0;
    double randomUntilMs = 0;  // a random join finding no room is retried until then
    double retryRandomAtMs = 0;
    std::int64_t nextStream = 0, nextCall = 0;
    std::uint32_t seq = 0;
  };

  void Admit() {
    std::vector<SeatRequest> in;
    std::vector<int> out;
    {
      std::lock_guard lock(mutex_);
      in.swap(incoming_);
      out.swap(leaving_);
    }
    // Leaves first: a player's new seat may come in the same batch as the end of its last.
    for (int player : out) Retire(player);
    for (auto& r : in) {
      Retire(r.player);  // a seat it never left: a seat is never replaced under its peer
      ENetAddress address{};
      enet_address_set_host(&address, r.host.c_str());
      address.port = static_cast<enet_uint16>(r.port);
      auto seat = std::make_unique<Seat>();
      seat->request = std::move(r);
      seat->peer = enet_host_connect(host_, &address, ra::protocol::kChannelCount, 0);
      if (!seat->peer) {
        seat->request.tell({SeatNews::Failed, "no free ENet peer"});
        continue;
      }
      // As the game's room client (RoomClient.cpp): a vanished server is noticed within 5 s,
      // by ENet's timeout or by 4 s of silence (CheckSilence).
      enet_peer_timeout(seat->peer, 0, 3000, 5000);
      seat->peer->data = seat.get();
      ++g_servers[static_cast<std::size_t>(seat->request.server)]->seated;
      seats_[seat->request.player] = std::move(seat);
    }
  }

  // Lets the player's seat go: it leaves its room and disconnects, and lives on among the
  // parting seats until ENet says the disconnection is done (its peer points at it till then).
  void Retire(int player) {
    auto found = seats_.find(player);
    if (found == seats_.end()) return;
    Seat& s = *found->second;
    if (!s.peer) return Forget(s);
    if (!s.leaving) {
      Send(s, ra::protocol::LeaveRoom{});
      enet_peer_disconnect_later(s.peer, ra::protocol::kDisconnectByServer);
      s.leaving = true;
    }
    parting_.push_back(std::move(found->second));
    seats_.erase(found);
  }

  // As RoomClient: a welcomed seat that has heard nothing from its server for 4 s lost it.
  void CheckSilence() {
    const enet_uint32 now = enet_time_get();
    if (now - lastSilenceCheck_ < 100) return;
    lastSilenceCheck_ = now;
    std::vector<ENetPeer*> silent;
    for (auto& [player, seat] : seats_)
      if (seat->peer && seat->welcomed && !seat->leaving &&
          now - seat->peer->lastReceiveTime < 0x80000000u &&  // not "after now"
          now - seat->peer->lastReceiveTime > 4000)
        silent.push_back(seat->peer);
    for (ENetPeer* peer : silent) {
      ENetEvent lost{};
      lost.type = ENET_EVENT_TYPE_DISCONNECT;
      lost.peer = peer;
      Handle(lost);
      enet_peer_reset(peer);
    }
  }

  void Forget(Seat& s) {
    --g_servers[static_cast<std::size_t>(s.request.server)]->seated;
    auto current = seats_.find(s.request.player);
    if (current != seats_.end() && current->second.get() == &s) {
      seats_.erase(current);
      return;
    }
    std::erase_if(parting_, [&](const std::unique_ptr<Seat>& p) { return p.get() == &s; });
  }

  void Send(Seat& s, const ra::protocol::ClientMessage& m) {
    const auto bytes = ra::protocol::Encode(m);
    const bool stream = std::holds_alternative<ra::protocol::Stream>(m);
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(), stream ? 0 : ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(
            s.peer, stream ? ra::protocol::kStreamChannel : ra::protocol::kReliableChannel, p) != 0)
      enet_packet_destroy(p);
  }

  void Handle(const ENetEvent& event) {
    Seat* s = static_cast<Seat*>(event.peer->data);
    if (!s) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      return;
    }
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      // As the room server does: streams are not throttled.
      enet_peer_throttle_configure(s->peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
      Send(*s, ra::protocol::Hello{options_.appId, options_.appVersion, s->request.ticket});
      return;
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      if (!s->leaving) {
        ServerHealth& health = *g_servers[static_cast<std::size_t>(s->request.server)];
        if (!s->welcomed) {
          s->request.tell({SeatNews::Failed, kUnreachable});
        } else if (health.killedMs > 0) {
          // A killed server's round is lost; a seat still waiting for its match asks the
          // directory again, as for a server that did not answer.
          g_stats.Ok("told-server-gone", NowMs() - health.killedMs);
          s->request.tell(s->full ? SeatNews{SeatNews::Lost, "the room server connection was lost"}
                                  : SeatNews{SeatNews::Failed, kUnreachable});
        } else {
          s->request.tell(
              {s->full ? SeatNews::Lost : SeatNews::Failed, "the room server connection was lost"});
        }
      }
      event.peer->data = nullptr;
      Forget(*s);
      return;
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
    const std::int64_t now = WallNs();
    const std::int64_t arrived = arrivals_[static_cast<std::size_t>(event.peer - host_->peers)];
    // From the sending time (at most now) to `at`, in ms; an arrival before the sending was
    // another datagram's, so the packet counts until now.
    auto since = [&](std::int64_t sent, std::int64_t at) {
      return static_cast<float>((at < sent ? now : at) - sent) / 1e6f;
    };
    if (event.channelID == ra::protocol::kStreamChannel) {
      // A stream ends with its sending time: read it without decoding (as bench-rooms does).
      std::int64_t sent = -1;
      if (event.packet->dataLength >= sizeof sent)
        std::memcpy(&sent, event.packet->data + event.packet->dataLength - sizeof sent,
                    sizeof sent);
      if (sent > 0 && sent <= now) {
        stream_.push_back(since(sent, arrived));
        streamRead_.push_back(since(sent, now));
      }
      enet_packet_destroy(event.packet);
      return;
    }
    auto decoded =
        ra::protocol::DecodeServerMessage({event.packet->data, event.packet->dataLength});
    enet_packet_destroy(event.packet);
    if (!decoded) return;
    using namespace ra::protocol;
    std::visit(
        [&](auto& m) {
          using M = std::decay_t<decltype(m)>;
          if constexpr (std::is_same_v<M, Welcome>) {
            s->welcomed = true;
            if (s->request.kind == SeatKind::Random) {
              if (s->request.someoneWaits)
                s->randomUntilMs = NowMs() + ra::api::kRoomWaitingRetrySeconds * 1000;
              Send(*s, JoinRandomRoom{});
            }
            if (s->request.kind == SeatKind::Host) Send(*s, CreateRoom{s->request.code, 2, false});
            if (s->request.kind == SeatKind::Guest) {
              s->guestUntilMs = NowMs() + 5000;
              Send(*s, JoinRoom{s->request.code});
            }
          } else if constexpr (std::is_same_v<M, Refused>) {
            s->request.tell({SeatNews::Failed, "refused: " + m.reason});
            s->leaving = true;
          } else if constexpr (std::is_same_v<M, OperationFailed>) {
            if (m.code == FailCode::NoRandomRoom && NowMs() < s->randomUntilMs) {
              s->retryRandomAtMs = NowMs() + 100;  // the waiting player's room is on its way
            } else if (m.code == FailCode::NoRandomRoom) {
              Send(*s, CreateRoom{s->request.code, 2, true});
            } else if (m.code == FailCode::NoSuchRoom && s->request.kind == SeatKind::Guest &&
                       NowMs() < s->guestUntilMs) {
              Send(*s, JoinRoom{s->request.code});  // the host's creation is on its way
            } else {
              s->request.tell({SeatNews::Failed, "room operation failed: " + m.message});
            }
          } else if constexpr (std::is_same_v<M, JoinedRoom>) {
            s->actor = m.actor;
            if (m.actors.size() == 2)
              Send(*s, RaiseEvent{kOnRoomFill, ra::EventReceivers::All, {}});
            else
              s->request.tell({SeatNews::Created, ""});
          } else if constexpr (std::is_same_v<M, EventRaised>) {
            if (m.code == kOnRoomFill && !s->full) {
              Send(*s, CloseRoom{});
              s->full = true;
              const std::int64_t t = NowNs();
              s->nextStream = t + (t % (1'000'000'000 / kStreamHz));
              s->nextCall = t + 1'000'000'000;
              s->request.tell({SeatNews::Full, ""});
            }
          } else if constexpr (std::is_same_v<M, Rpc>) {
            const auto* text = m.args.empty() ? nullptr : std::get_if<std::string>(&m.args[0]);
            std::int64_t sent = -1;
            if (text && text->size() >= sizeof sent)
              std::memcpy(&sent, text->data() + text->size() - sizeof sent, sizeof sent);
            if (sent > 0 && sent <= now) call_.push_back(since(sent, arrived));
          } else if constexpr (std::is_same_v<M, PlayerLeft>) {
            if (s->full && !s->leaving) s->request.tell({SeatNews::Lost, "the opponent left"});
          }
        },
        decoded.message);
  }

  void Send() {
    const std::int64_t now = NowNs();
    const std::int64_t period = 1'000'000'000 / kStreamHz;
    for (auto& [player, seat] : seats_) {
      Seat& s = *seat;
      if (s.retryRandomAtMs > 0 && NowMs() >= s.retryRandomAtMs && s.peer && !s.leaving) {
        s.retryRandomAtMs = 0;
        Send(s, ra::protocol::JoinRandomRoom{});
      }
      if (!s.full || s.leaving || !s.peer) continue;
      // One stream per period even when the thread was held up: a late one replaces those missed.
      if (s.nextStream <= now) {
        Send(s, ra::protocol::Stream{
                    s.actor * ra::protocol::kViewsPerActor + 1, ++s.seq, {Payload()}});
        s.nextStream += (now - s.nextStream) / period * period + period;
      }
      if (s.nextCall <= now) {
        Send(s, ra::protocol::SendRpc{s.actor * ra::protocol::kViewsPerActor + 1,
                                      ra::RpcTarget::Others,
                                      "Ping",
                                      {Payload()}});
        s.nextCall += 1'000'000'000;
      }
    }
    enet_host_flush(host_);
  }

  // The payload ends with the sending time; ENet sends it in the flush that ends this pass.
  static std::string Payload() {
    const std::int64_t sent = WallNs();
    std::string payload(kStreamPayload, 'x');
    std::memcpy(payload.data() + kStreamPayload - sizeof sent, &sent, sizeof sent);
    return payload;
  }

  const Options& options_;
  ENetHost* host_ = nullptr;
  std::mutex mutex_;
  std::vector<SeatRequest> incoming_;
  std::vector<int> leaving_;
  std::map<int, std::unique_ptr<Seat>> seats_;  // each player's current seat
  std::vector<std::unique_ptr<Seat>> parting_;  // seats let go, still disconnecting
  std::vector<std::int64_t> arrivals_;          // see NoteArrival
  std::vector<float> stream_, streamRead_, call_;
  enet_uint32 lastSilenceCheck_ = 0;
};

// --- players ---------------------------------------------------------------------------------

struct Player;

struct World {
  Options options;
  Endpoint services;
  std::vector<std::unique_ptr<Player>> players;
  std::vector<std::unique_ptr<RoomThread>> roomThreads;
  std::atomic<int> signedIn{0};
  std::string leaderboard = "load-level";
};
World* g_world = nullptr;

struct Player {
  Player(int i, net::any_io_executor ex)
      : index(i), strand(ex), challenge(ex), seatNews(ex), partnerDone(ex) {
    char ip[32];
    std::snprintf(ip, sizeof ip, "127.1.%d.%d", i / 250, i % 250 + 1);
    address = ip;
    char secret[65];
    std::mt19937_64 random(static_cast<std::uint64_t>(i) * 7919 +
                           static_cast<std::uint64_t>(NowNs()));
    for (int k = 0; k < 64; ++k) secret[k] = "0123456789abcdef"[random() % 16];
    secret[64] = 0;
    deviceSecret = secret;
  }
  int index;
  net::any_io_executor strand;
  std::string address, deviceSecret, accessToken, ticket, playerId, gamesToken, deviceToken;
  std::string lastEventId;
  std::vector<std::string> friends;  // player ids, both ways
  std::set<int> asked;
  std::atomic<bool> ready{false};  // signed in: playerId and the secrets are set
  Signal<std::pair<std::string, std::string>> challenge;  // "New Challenge": code, inviter
  Signal<SeatNews> seatNews;
  Signal<bool> partnerDone;  // a duo's lead hears its partner's match end
  int seatServer = 0;        // the server of the current or last seat (g_servers)
  std::mt19937 random{static_cast<unsigned>(index) * 2654435761u};
};

const Endpoint& Services() { return g_world->services; }

awaitable<bool> SignIn(Player& p) {
  // Bodies are built before each co_await: GCC 12 miscompiles a braced JSON list inside one.
  const double start = NowMs();
  json body = {{ra::api::kDeviceSecret, p.deviceSecret}, {ra::api::kAppId, g_world->options.appId}};
  Reply social = co_await Http(p.address, Services(), http::verb::post,
                               std::string(ra::api::kSocialSignInPath), "", body);
  Reply login;
  if (social.error.empty()) {
    p.accessToken = ra::ServiceHttp::Text(social.body, ra::api::kAccessToken);
    body = {{ra::api::kAccessToken, p.accessToken}, {ra::api::kCreateAccount, true}};
    login = co_await Http(p.address, Services(), http::verb::post, std::string(ra::api::kLoginPath),
                          "", body);
  }
  if (!social.error.empty() || !login.error.empty()) {
    g_stats.Fail("sign-in", social.error.empty() ? login.error : social.error);
    co_return false;
  }
  g_stats.Ok("sign-in", NowMs() - start);
  p.playerId = ra::ServiceHttp::Text(login.body, ra::api::kPlayerId);
  p.ticket = ra::ServiceHttp::Text(login.body, ra::api::kSessionTicket);

  body = {{ra::api::kDeviceSecret, p.deviceSecret}};
  Reply games = co_await Timed("games-sign-in", p.address, Services(), http::verb::post,
                               std::string(ra::api::kGamesSignInPath), "", body);
  if (!games.error.empty()) co_return false;
  p.gamesToken = ra::ServiceHttp::Text(games.body, ra::api::kAccessToken);
  Reply token = co_await Timed("push-token", p.address, Services(), http::verb::post,
                               std::string(ra::api::kPushTokenPath), "", json::object());
  if (!token.error.empty()) co_return false;
  p.deviceToken = ra::ServiceHttp::Text(token.body, ra::api::kDeviceToken);
  body = {{ra::api::kDeviceToken, p.deviceToken},
          {ra::api::kSendConfirmation, false},
          {ra::api::kConfirmationMessage, std::string()}};
  Reply reg = co_await Timed("push-register", p.address, Services(), http::verb::post,
                             std::string(ra::api::kPushRegisterPath), p.ticket, body);
  co_return reg.error.empty();
}

awaitable<void> Presence(Player& p) {
  const long now = static_cast<long>(std::time(nullptr) % 100000000);
  const json body = {
      {ra::api::kStatistics,
       json::array({{{ra::api::kName, ra::api::kOnlineStatus}, {ra::api::kValue, 1}},
                    {{ra::api::kName, ra::api::kUpdateTime}, {ra::api::kValue, now}}})}};
  co_await Timed("presence", p.address, Services(), http::verb::post,
                 std::string(ra::api::kStatisticsPath), p.ticket, body);
}

awaitable<Reply> CloudCall(Player& p, std::string_view function, const std::string& other,
                           json extra = json::object()) {
  json parameters = {{ra::api::kOPID, other}, {ra::api::kMPID, p.playerId}};
  if (function == ra::api::kCheckOnlineStatus) parameters[ra::api::kMPID] = "";
  for (auto& [k, v] : extra.items()) parameters[k] = v;
  const json body = {{ra::api::kFunctionName, function}, {ra::api::kParameters, parameters}};
  co_return co_await Timed(std::string(function), p.address, Services(), http::verb::post,
                           std::string(ra::api::kCloudFunctionPath), p.ticket, body);
}

// A cloud function that pushes to `to`: the push is expected before the call goes out.
awaitable<bool> PushingCall(Player& p, std::string_view function, std::string_view title,
                            const std::string& to, json extra = json::object()) {
  const auto key = Pushes::Of(to, title, p.playerId);
  const auto id = g_pushes.Expect(key);
  Reply r = co_await CloudCall(p, function, to, std::move(extra));
  g_pushes.Answered(key, id, r.error.empty());
  co_return r.error.empty();
}

awaitable<bool> AddFriend(Player& p, const std::string& other) {
  const json body = {{ra::api::kFriendPlayerId, other}};
  Reply r = co_await Timed("add-friend", p.address, Services(), http::verb::post,
                           std::string(ra::api::kAddFriendPath), p.ticket, body);
  co_return r.error.empty();
}

// Sender's side of a friendship: add, then ask (the receiver's acceptance needs the add).
awaitable<void> Befriend(Player& p, Player& other) {
  p.asked.insert(other.index);
  // Results of co_await are kept in a variable first: GCC 12 miscompiles a co_await inside a
  // condition (the routine dies on an illegal instruction).
  const bool added = co_await AddFriend(p, other.playerId);
  if (!added) co_return;
  co_await PushingCall(p, ra::api::kSendFriendRequest, ra::api::kNewFriendRequestTitle,
                       other.playerId);
}

// Receiver's side, when the request's push arrives.
awaitable<void> Accept(Player& p, std::string requester) {
  const bool added = co_await AddFriend(p, requester);
  if (!added) co_return;
  const bool accepted = co_await PushingCall(p, ra::api::kAcceptFriendRequest,
                                             ra::api::kFriendRequestAcceptedTitle, requester);
  if (accepted) p.friends.push_back(requester);
}

void OnPush(Player& p, const json& event) {
  const json& notification = event.value(ra::api::kNotification, json::object());
  const json& data = event.value(ra::api::kData, json::object());
  const std::string title = notification.value(ra::api::kTitle, "");
  const std::string from = data.value(std::string(ra::api::kOPID), "");
  g_pushes.Arrived(Pushes::Of(p.playerId, title, from));
  if (title == ra::api::kNewFriendRequestTitle && g_running)
    net::co_spawn(p.strand, Accept(p, from), net::detached);
  if (title == ra::api::kFriendRequestAcceptedTitle) {
    if (std::find(p.friends.begin(), p.friends.end(), from) == p.friends.end())
      p.friends.push_back(from);
  }
  if (title == ra::api::kNewChallengeTitle)
    p.challenge.Set({data.value(std::string(ra::api::kRoomIdKey), ""), from});
}

// The push stream, open for the whole run; reconnects with the game's push client's own
// back-off (jittered, honouring a busy server's Retry-After) and acknowledges with
// Last-Event-ID.
awaitable<void> PushStream(Player& p) {
  ra::ReconnectBackoff backoff(p.random());
  while (!g_stopped) {
    bool opened = false;
    double retryAfter = 0;
    try {
      beast::tcp_stream stream = co_await Connect(p.address, Services());
      std::string request =
          "GET " + std::string(ra::api::kPushStreamPath) + " HTTP/1.1\r\nHost: " + Services().host +
          "\r\nAccept: text/event-stream\r\nAuthorization: Bearer " + p.deviceToken + "\r\n";
      if (!p.lastEventId.empty()) request += "Last-Event-ID: " + p.lastEventId + "\r\n";
      request += "\r\n";
      const double start = NowMs();
      co_await net::async_write(stream, net::buffer(request), use_awaitable);
      std::string buffer;
      char chunk[4096];
      bool header = true;
      std::string id, data;
      while (!g_stopped) {
        // Keep-alives come every 15 s: 40 s of silence is a dead stream.
        stream.expires_after(40s);
        const std::size_t n = co_await stream.async_read_some(net::buffer(chunk), use_awaitable);
        buffer.append(chunk, n);
        if (header) {
          const auto end = buffer.find("\r\n\r\n");
          if (end == std::string::npos) continue;
          if (buffer.compare(0, 12, "HTTP/1.1 200") != 0) {
            g_stats.Fail("push-stream", "stream answered " + buffer.substr(0, 12));
            const std::string head = buffer.substr(0, end);
            if (const auto at = head.find("\r\nRetry-After: "); at != std::string::npos)
              retryAfter = std::atof(head.c_str() + at + 15);
            break;
          }
          g_stats.Ok("push-stream", NowMs() - start);
          opened = true;
          backoff.Reset();
          buffer.erase(0, end + 4);
          header = false;
        }
        std::size_t eol;
        while ((eol = buffer.find('\n')) != std::string::npos) {
          std::string line = buffer.substr(0, eol);
          buffer.erase(0, eol + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          if (line.starts_with("id: ")) id = line.substr(4);
          if (line.starts_with("data: ")) data += line.substr(6);
          if (line.empty() && !data.empty()) {
            const json event = json::parse(data, nullptr, false);
            if (!event.is_discarded()) OnPush(p, event);
            if (!id.empty()) p.lastEventId = id;
            id.clear();
            data.clear();
          }
        }
      }
    } catch (const std::exception& e) {
      if (!g_stopped && !opened) g_stats.Fail("push-stream", e.what());
    }
    if (g_stopped) break;
    co_await Sleep(std::chrono::milliseconds(static_cast<int>(backoff.Next(retryAfter) * 1000)));
  }
}

Player* Random(Player& p, bool signedInOnly) {
  auto& all = g_world->players;
  for (int tries = 0; tries < 8; ++tries) {
    Player* other = all[p.random() % all.size()].get();
    if (other != &p && (!signedInOnly || other->ready)) return other;
  }
  return nullptr;
}

// One social action, drawn by weight.
awaitable<void> SocialAction(Player& p) {
  const int roll = static_cast<int>(p.random() % 100);
  const std::string& board = g_world->leaderboard;
  if (roll < 30) {
    const json body = {{ra::api::kLeaderboardId, board}, {ra::api::kScore, p.random() % 100 + 1}};
    co_await Timed("score-write", p.address, Services(), http::verb::post,
                   std::string(ra::api::kGamesScorePath), p.gamesToken, body);
  } else if (roll < 55) {
    co_await Timed("leaderboard-read", p.address, Services(), http::verb::get,
                   std::string(ra::api::kGamesTopPath) + "?leaderboardId=" + board + "&count=10",
                   p.gamesToken);
  } else if (roll < 75) {
    if (!p.friends.empty())
      co_await CloudCall(p, ra::api::kCheckOnlineStatus, p.friends[p.random() % p.friends.size()]);
  } else if (roll < 85) {
    // Fighters invite for real, into their rooms (Host); the others into made-up ones.
    if (!p.friends.empty() && p.index >= g_world->options.inRounds) {
      const json room = {{ra::api::kROOMID, std::to_string(100 + p.random() % 99900)}};
      co_await PushingCall(p, ra::api::kInviteToParty, ra::api::kNewChallengeTitle,
                           p.friends[p.random() % p.friends.size()], room);
    }
  } else if (roll < 92) {
    co_await Timed("friends-list", p.address, Services(), http::verb::get,
                   std::string(ra::api::kFriendsPath), p.ticket);
  } else if (p.asked.size() < 5) {
    // Requests go up the index only, so no two players ask each other.
    Player* other = Random(p, true);
    if (other && other->index > p.index && !p.asked.count(other->index))
      co_await Befriend(p, *other);
  }
}

// Where the room directory sends the player: a random match, a new private room (the answer
// holds its code) or the private room of `code`.
struct Placement {
  SeatRequest seat;
  std::string code;
};
awaitable<std::optional<Placement>> Place(Player& p, SeatKind kind, const std::string& code) {
  const char* op = kind == SeatKind::Random ? "place-random"
                   : kind == SeatKind::Host ? "place-private"
                                            : "place-join";
  const std::string path(kind == SeatKind::Random ? ra::api::kRoomRandomPath
                         : kind == SeatKind::Host ? ra::api::kRoomPrivatePath
                                                  : ra::api::kRoomJoinPath);
  const json body = kind == SeatKind::Guest ? json{{ra::api::kCode, code}} : json::object();
  Reply r = co_await Timed(op, p.address, Services(), http::verb::post, path, p.ticket, body);
  if (!r.error.empty()) co_return std::nullopt;
  Placement placed;
  placed.seat.kind = kind;
  placed.seat.server = ServerIndex(ra::ServiceHttp::Text(r.body, ra::api::kServerId));
  placed.seat.host = ra::ServiceHttp::Text(r.body, ra::api::kHost);
  placed.seat.port = ra::ServiceHttp::Integer<int>(r.body, ra::api::kPort);
  placed.seat.ticket = ra::ServiceHttp::Text(r.body, ra::api::kTicket);
  placed.seat.someoneWaits = ra::ServiceHttp::Flag(r.body, ra::api::kWaiting);
  placed.code = kind == SeatKind::Host ? ra::ServiceHttp::Text(r.body, ra::api::kCode) : code;
  const double killed = g_servers[static_cast<std::size_t>(placed.seat.server)]->killedMs;
  if (killed > 0) g_stats.Ok("placed-after-kill", NowMs() - killed);
  co_return placed;
}

void Seat(Player& p, Placement placed, std::string roomName) {
  SeatRequest r = std::move(placed.seat);
  r.player = p.index;
  r.code = std::move(roomName);
  r.tell = [&p](SeatNews news) { p.seatNews.Set(std::move(news)); };
  p.seatServer = r.server;
  p.seatNews.Reset();
  g_world->roomThreads[static_cast<std::size_t>(p.index) % g_world->roomThreads.size()]->Take(
      std::move(r));
}
void Unseat(Player& p) {
  g_world->roomThreads[static_cast<std::size_t>(p.index) % g_world->roomThreads.size()]->Leave(
      p.index);
}

enum class Filled { Yes, No, Unreachable };

// Waits for the seat to fill; counts the time from `askedMs` under `op`. A server that does not
// answer is not counted yet: the caller asks the directory again, as the game reconnects.
awaitable<Filled> AwaitFull(Player& p, const std::string& op, double askedMs) {
  for (;;) {
    auto news = co_await p.seatNews.Wait(15s);
    if (!g_running) co_return Filled::No;  // the run ended meanwhile
    if (!news) {
      g_stats.Fail(op, "no opponent within 15 s");
      co_return Filled::No;
    }
    if (news->kind == SeatNews::Created) continue;
    if (news->kind == SeatNews::Full) {
      g_stats.Ok(op, NowMs() - askedMs);
      co_return Filled::Yes;
    }
    if (news->why == kUnreachable) co_return Filled::Unreachable;
    g_stats.Fail(op, news->why);
    co_return Filled::No;
  }
}

// Plays the round until its time is up, the run ends or the round ends early.
awaitable<void> PlayRound(Player& p, double seconds) {
  const double start = NowMs();
  while (g_running && NowMs() - start < seconds * 1000) {
    auto news = co_await p.seatNews.Wait(1s);
    if (!news) continue;
    if (news->kind == SeatNews::Lost && news->why != "the opponent left") {
      // Losing a killed server's rounds is what a kill does; anything else is a fault.
      if (g_servers[static_cast<std::size_t>(p.seatServer)]->killedMs > 0)
        g_stats.Ok("round-lost-to-kill", NowMs() - start);
      else
        g_stats.Fail("round", news->why);
      co_return;
    }
    if (news->kind == SeatNews::Lost) break;
  }
  g_stats.Ok("round", NowMs() - start);
}

// One more placement after a server that did not answer: by then the directory has dropped it.
constexpr int kPlacements = 2;

awaitable<void> RandomMatch(Player& p) {
  const double asked = NowMs();
  for (int attempt = 0; attempt < kPlacements; ++attempt) {
    auto placed = co_await Place(p, SeatKind::Random, "");
    if (!placed) co_return;
    // A room this player may have to create is named as the game names one: a random number.
    Seat(p, std::move(*placed), std::to_string(static_cast<std::int32_t>(p.random())));
    const Filled filled = co_await AwaitFull(p, "random-match", asked);
    if (filled == Filled::Yes)
      co_await PlayRound(p,
                         g_world->options.roundSeconds * (0.75 + 0.5 * (p.random() % 100) / 100.0));
    Unseat(p);
    if (filled != Filled::Unreachable) co_return;
  }
  g_stats.Fail("random-match", kUnreachable);
}

awaitable<void> Host(Player& p, Player& guest) {
  const double asked = NowMs();
  for (int attempt = 0; attempt < kPlacements; ++attempt) {
    auto placed = co_await Place(p, SeatKind::Host, "");
    if (!placed) co_return;
    const std::string code = placed->code;
    Seat(p, std::move(*placed), code);
    auto created = co_await p.seatNews.Wait(10s);
    if (created && created->why == kUnreachable) {
      Unseat(p);
      continue;
    }
    if (!created || created->kind != SeatNews::Created) {
      g_stats.Fail("private-match", created ? created->why : "the room was not created in 10 s");
      Unseat(p);
      co_return;
    }
    const json room = {{ra::api::kROOMID, code}};
    const bool invited = co_await PushingCall(p, ra::api::kInviteToParty,
                                              ra::api::kNewChallengeTitle, guest.playerId, room);
    if (invited) {
      const Filled filled = co_await AwaitFull(p, "private-match", asked);
      if (filled == Filled::Yes) co_await PlayRound(p, g_world->options.roundSeconds);
    }
    Unseat(p);
    co_return;
  }
  g_stats.Fail("private-match", kUnreachable);
}

// Joins the room its lead invites it to, by the code in the invitation.
awaitable<void> Guest(Player& p, std::string leadId) {
  auto invited = co_await p.challenge.Wait(15s);
  while (invited && invited->second != leadId) invited = co_await p.challenge.Wait(15s);
  if (!invited) co_return;  // the host's side counts the failure
  const double asked = NowMs();
  auto placed = co_await Place(p, SeatKind::Guest, invited->first);
  if (!placed) co_return;
  Seat(p, std::move(*placed), invited->first);
  const Filled filled = co_await AwaitFull(p, "join-by-code", asked);
  if (filled == Filled::Yes) co_await PlayRound(p, g_world->options.roundSeconds);
  if (filled == Filled::Unreachable) {
    // The room of the code lives on that server only: a killed server's is gone with it.
    if (g_servers[static_cast<std::size_t>(p.seatServer)]->killedMs > 0)
      g_stats.Ok("match-lost-to-kill", NowMs() - asked);
    else
      g_stats.Fail("join-by-code", kUnreachable);
  }
  Unseat(p);
}

awaitable<void> Social(Player& p, double thinkSeconds) {
  const double presencePeriod = 30.0 / g_world->options.timeScale;
  double nextPresence = NowMs() + presencePeriod * 1000;
  while (g_running) {
    const double wait = thinkSeconds * (0.5 + (p.random() % 1000) / 1000.0);
    co_await Sleep(std::chrono::milliseconds(static_cast<int>(wait * 1000)));
    if (!g_running) break;
    if (NowMs() >= nextPresence) {
      co_await Presence(p);
      nextPresence += presencePeriod * 1000;
    }
    co_await SocialAction(p);
  }
}

awaitable<void> Live(Player& p, double startDelay, bool fighter) {
  co_await Sleep(std::chrono::milliseconds(static_cast<int>(startDelay * 1000)));
  const bool signedIn = co_await SignIn(p);
  if (!signedIn) co_return;
  net::co_spawn(p.strand, PushStream(p), net::detached);
  co_await Presence(p);
  p.ready = true;
  ++g_world->signedIn;
  // Fighters spend half their time in rounds, so they do half as much besides.
  const double think = 10.0 / g_world->options.timeScale;
  co_await Social(p, fighter ? think * 2 : think);
}

// Runs `job` on the partner's strand; the lead hears when it ends.
void OnPartner(Player& lead, Player& partner, awaitable<void> job) {
  net::co_spawn(partner.strand, std::move(job),
                [&lead](std::exception_ptr) { lead.partnerDone.Set(true); });
}

// A duo of fighters (2k, 2k+1) who are friends: by turns each asks for a random match on its
// own, then the lead hosts a private match and invites the partner.
awaitable<void> Duo(Player& lead, Player& partner) {
  while (!(lead.ready && partner.ready) && g_running) co_await Sleep(200ms);
  if (!g_running) co_return;
  co_await Befriend(lead, partner);
  // Invitations need the friendship on both sides: wait for the partner's acceptance.
  for (int i = 0; i < 100 && g_running; ++i) {
    if (std::find(lead.friends.begin(), lead.friends.end(), partner.playerId) != lead.friends.end())
      break;
    co_await Sleep(100ms);
  }
  for (int cycle = 0; g_running; ++cycle) {
    if (cycle % 2 == 0) {
      // Players do not ask in step: the lead asks up to 2 s after its partner.
      OnPartner(lead, partner, RandomMatch(partner));
      co_await Sleep(std::chrono::milliseconds(lead.random() % 2000));
      co_await RandomMatch(lead);
    } else {
      OnPartner(lead, partner, Guest(partner, lead.playerId));
      co_await Host(lead, partner);
    }
    co_await lead.partnerDone.Wait(60s);
    co_await Sleep(std::chrono::milliseconds(500 + static_cast<int>(lead.random() % 1500)));
  }
}

// --- main ------------------------------------------------------------------------------------

int Usage(const char* why) {
  std::fprintf(stderr,
               "robot-arena-load: %s\nusage: robot-arena-load --players N --seconds S "
               "[--services URL] [--in-rounds M] [--time-scale K] "
               "[--round-seconds R] "
               "[--ramp-seconds R] [--kill-room-at T] [--kill-services-at T] [--http-threads N] "
               "[--room-threads N] [--cores LIST|all]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return Usage(("missing value of " + flag).c_str());
    const char* v = argv[++i];
    if (flag == "--players")
      o.players = std::atoi(v);
    else if (flag == "--seconds")
      o.seconds = std::atof(v);
    else if (flag == "--services")
      o.services = v;
    else if (flag == "--in-rounds")
      o.inRounds = std::atoi(v);
    else if (flag == "--time-scale")
      o.timeScale = std::atof(v);
    else if (flag == "--round-seconds")
      o.roundSeconds = std::atof(v);
    else if (flag == "--ramp-seconds")
      o.rampSeconds = std::atof(v);
    else if (flag == "--kill-room-at")
      o.killRoomAt = std::atof(v);
    else if (flag == "--kill-services-at")
      o.killServicesAt = std::atof(v);
    else if (flag == "--http-threads")
      o.httpThreads = std::max(1, std::atoi(v));
    else if (flag == "--room-threads")
      o.roomThreads = std::max(1, std::atoi(v));
    else if (flag == "--cores")
      o.cores = v;
    else
      return Usage(("unknown option " + flag).c_str());
  }
  if (o.players < 2 || o.players > 60000 || o.seconds <= 0 || o.timeScale <= 0)
    return Usage("--players takes 2 to 60000, --seconds and --time-scale more than 0");
  // Named services are used as they are (they know their room servers); otherwise the local
  // cluster's.
  if (o.services.empty() && !ReadCluster(o)) return 1;
  if (o.inRounds < 0) o.inRounds = o.players / 5;
  o.inRounds = std::min(o.inRounds, o.players) / 2 * 2;
  if (o.rampSeconds < 0) o.rampSeconds = std::min(30.0, o.seconds / 4);
  if ((o.killRoomAt >= 0 && o.rooms.empty()) || (o.killServicesAt >= 0 && o.servicesPids.empty()))
    return Usage("killing needs the pids of a cluster that scripts/cluster started");
  if (!o.cores.empty() && o.cores != "all") {
    std::string error;
    if (!PinTo(o.cores, error)) return Usage(error.c_str());
  }

  // Each player holds a push stream and a request at a time.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
  std::signal(SIGPIPE, SIG_IGN);
  enet_initialize();

  World world;
  world.options = o;
  world.services = ParseUrl(o.services);
  g_world = &world;
  for (const RoomServer& r : o.rooms) {
    g_servers.push_back(std::make_unique<ServerHealth>());
    g_servers.back()->id = r.id;
  }
  g_servers.push_back(std::make_unique<ServerHealth>());  // any other
  net::io_context io(o.httpThreads);
  for (int i = 0; i < o.players; ++i)
    world.players.push_back(std::make_unique<Player>(i, net::make_strand(io)));
  for (int t = 0; t < (o.inRounds > 0 ? o.roomThreads : 0); ++t)
    world.roomThreads.push_back(std::make_unique<RoomThread>(world.options));

  std::printf(
      "robot-arena-load: %d players (%d in rounds) on %s, %zu room servers, %.0f s (ramp %.0f s), "
      "time x%.1f, cores %s\n",
      o.players, o.inRounds, o.services.c_str(), o.rooms.size(), o.seconds, o.rampSeconds,
      o.timeScale, o.cores.empty() ? "all" : o.cores.c_str());
  std::fflush(stdout);
  for (int i = 0; i < o.players; ++i) {
    Player& p = *world.players[static_cast<std::size_t>(i)];
    const bool fighter = i < o.inRounds;
    const double delay = o.rampSeconds * i / o.players;
    net::co_spawn(p.strand, Live(p, delay, fighter), net::detached);
    if (fighter && i % 2 == 0) {
      Player& partner = *world.players[static_cast<std::size_t>(i + 1)];
      p.asked.insert(partner.index);  // befriended by the duo, not at random
      net::co_spawn(p.strand, Duo(p, partner), net::detached);
    }
  }

  std::vector<std::thread> threads;
  for (auto& r : world.roomThreads) threads.emplace_back([&r] { r->Run(); });
  auto work = net::make_work_guard(io);
  for (int t = 0; t < o.httpThreads; ++t) threads.emplace_back([&io] { io.run(); });

  const double start = NowMs();
  bool roomKilled = false, servicesKilled = false;
  long seatedAtKill = 0;
  while (NowMs() - start < o.seconds * 1000) {
    std::this_thread::sleep_for(100ms);
    const double t = (NowMs() - start) / 1000;
    if (o.killRoomAt >= 0 && !roomKilled && t >= o.killRoomAt) {
      seatedAtKill = g_servers[0]->seated;
      g_servers[0]->killedMs = NowMs();
      kill(o.rooms[0].pid, SIGKILL);
      roomKilled = true;
      std::printf("t=%.0f s: killed room server %s:%d (pid %d) with %ld players on it\n", t,
                  o.rooms[0].host.c_str(), o.rooms[0].port, o.rooms[0].pid, seatedAtKill);
      std::fflush(stdout);
    }
    if (o.killServicesAt >= 0 && !servicesKilled && t >= o.killServicesAt) {
      kill(o.servicesPids[0], SIGKILL);
      servicesKilled = true;
      std::printf("t=%.0f s: killed services process pid %d\n", t, o.servicesPids[0]);
      std::fflush(stdout);
    }
  }
  g_running = false;
  // Calls in flight end and pushes still on their way arrive.
  std::this_thread::sleep_for(8s);
  g_stopped = true;
  work.reset();
  io.stop();
  for (auto& t : threads) t.join();

  std::printf("signed in: %d of %d players\n", world.signedIn.load(), o.players);
  g_stats.Print(o.seconds);
  if (roomKilled)
    std::printf("room server killed: %ld players on it; matches placed after: see the match rows\n",
                seatedAtKill);
  std::printf("pushes repeated (delivery is at least once): %ld\n", g_pushes.Repeats());
  const long errors = g_stats.Errors();
  const long lost = g_pushes.Lost();
  std::printf("load: players %d, errors %ld, pushes lost %ld\n", o.players, errors, lost);
  enet_deinitialize();
  return 0;
}
