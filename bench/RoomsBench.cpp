// bench-rooms: the room server under match traffic, beside a bare ENet relay measured in the
// same run.
//
// A load generator opens R rooms of 2 clients. Every client streams at 40 Hz (a 40-byte
// payload, about one uncompressed rigid-body state) and sends one reliable remote call a
// second to the other. The same traffic goes (a) through robot-arena-rooms, with its checks,
// and (b) through a bare relay built here that forwards each packet to the partner and does
// nothing else, its peers set up as ours sets up its own (no throttle of unreliable packets,
// the same timeouts). Each server is pinned to one core; the generator's threads are pinned
// one each to the cores below it, and service their ENet hosts from the first connection to
// the last packet, so no server ever sees a silent client.
//
// Latency is one-way and open loop: each packet carries its scheduled send time, and the
// receiver measures from that, so a stalled sender shows up as latency instead of hiding it.
// The generator waits for packets in its socket until the next send is due rather than
// sleeping, so its own pace adds nothing. Per R this prints the server's CPU share, p50/p99
// latency and loss; the last line compares the CPU per relayed message of the two (the
// server's CPU time over the messages it delivered) at the largest R.
//
//   bench-rooms [--rooms 250,500,1000] [--seconds 3] [--server-core N]

#include <enet/enet.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/install/InstallLayout.h"
#include "platform/network/protocol/RoomProtocol.h"

namespace {

using namespace ra;
using namespace ra::protocol;
using Clock = std::chrono::steady_clock;

constexpr int kStreamHz = 40;
constexpr std::size_t kPayload = 40;
constexpr int kThreads = 4;
// Peer timeouts as the room server sets them (RoomServer.cpp), for the bare relay too.
constexpr enet_uint32 kPeerTimeoutMinimumMs = 3000, kPeerTimeoutMaximumMs = 5000;

volatile pid_t g_server = 0;  // the running server, for the signal handlers

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void PinTo(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  sched_setaffinity(0, sizeof set, &set);
}

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // utime and stime are fields 14 and 15; the command name (field 2) may hold blanks.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// --- the bare relay --------------------------------------------------------------------------

// Receives and forwards to the partner: clients 2k and 2k+1 (by the pair number they send
// first) are partners. Runs in a child process until killed.
[[noreturn]] void RunBareRelay(int core, int pipeOut) {
  PinTo(core);
  enet_initialize();
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = 0;
  ENetHost* host = enet_host_create(&address, 4095, kChannelCount, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(host->socket, &bound);
  const std::string line = std::to_string(bound.port) + "\n";
  if (write(pipeOut, line.data(), line.size()) < 0) _exit(1);
  std::vector<ENetPeer*> byClient(8192, nullptr);
  for (;;) {
    ENetEvent event;
    int r = enet_host_service(host, &event, 10);
    while (r > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) {
        // As the room server configures each peer.
        enet_peer_timeout(event.peer, 0, kPeerTimeoutMinimumMs, kPeerTimeoutMaximumMs);
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        ENetPacket* p = event.packet;
        if (event.peer->data == nullptr) {
          // The pair number comes first on the reliable channel; a stream that overtook it on
          // its own channel has nowhere to go yet.
          std::uint32_t client = 0;
          if (p->dataLength == 4) std::memcpy(&client, p->data, 4);
          if (p->dataLength == 4 && client < byClient.size()) {
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(client + 1));
            byClient[client] = event.peer;
          }
          enet_packet_destroy(p);
        } else {
          const auto me = reinterpret_cast<std::uintptr_t>(event.peer->data) - 1;
          ENetPeer* partner = byClient[me ^ 1];
          if (!partner || enet_peer_send(partner, event.channelID, p) != 0) enet_packet_destroy(p);
        }
      }
      r = enet_host_service(host, &event, 0);
    }
    enet_host_flush(host);
  }
}

// --- the load generator ----------------------------------------------------------------------

struct Client {
  ENetPeer* peer = nullptr;
  int index = 0;
  int actor = 0;
  bool ready = false;
  bool welcomed = false;
  bool roomMade = false;  // the even client of the pair has created the room
  std::int64_t nextStream = 0;
  std::int64_t nextCall = 0;
  std::uint32_t seq = 0;
};

struct Totals {
  std::atomic<long> sent{0}, received{0};
  std::vector<std::int64_t> latencies[kThreads];
};

// One generator thread: its own ENet host with its share of the clients.
class Generator {
 public:
  Generator(int thread, int port, bool ours, int firstClient, int clients, Totals& totals)
      : thread_(thread), ours_(ours), totals_(totals) {
    host_ = enet_host_create(nullptr, static_cast<std::size_t>(clients), kChannelCount, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    address_ = address;
    for (int i = 0; i < clients; ++i) {
      Client c;
      c.index = firstClient + i;
      clients_.push_back(c);
    }
  }
  ~Generator() { enet_host_destroy(host_); }

  // Services until every client of every thread is in its room (ours) or paired (bare), 30 s
  // at most; the clients not ready by then send nothing. A thread whose clients are ready
  // keeps servicing its host while the others finish, or the server would time them out.
  void Setup(std::atomic<int>& readyCount, int total) {
    int ready = 0;
    const std::int64_t deadline = NowNs() + 30'000'000'000;
    std::size_t connected = 0;
    while (readyCount.load() < total && NowNs() < deadline) {
      // A few dozen handshakes at a time, as players arrive: two thousand at once would make
      // the server refuse those whose hello came after its deadline.
      while (connected < clients_.size() && connected < static_cast<std::size_t>(ready) + 32) {
        Client& c = clients_[connected];
        c.peer = enet_host_connect(host_, &address_, kChannelCount, 0);
        c.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(connected));
        ++connected;
      }
      ENetEvent event;
      const int before = ready;
      while (enet_host_service(host_, &event, 5) > 0) {
        Client& c = clients_[reinterpret_cast<std::uintptr_t>(event.peer->data)];
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
          // As the room server does: no throttling of unreliable packets (see RoomServer.cpp).
          enet_peer_throttle_configure(c.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
          if (ours_) {
            SendOurs(c, Hello{"robot-arena", "2", ""});
          } else {
            const auto id = static_cast<std::uint32_t>(c.index);
            ENetPacket* p = enet_packet_create(&id, 4, ENET_PACKET_FLAG_RELIABLE);
            enet_peer_send(c.peer, kReliableChannel, p);
            c.ready = true;
            ++ready;
          }
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          auto d = DecodeServerMessage({event.packet->data, event.packet->dataLength});
          // The even client of a pair creates the room; the odd one joins once it is welcomed
          // and the room exists, whichever comes last.
          const std::size_t at = reinterpret_cast<std::uintptr_t>(event.peer->data);
          Client* odd = c.index % 2 == 0 ? &clients_[at + 1] : &c;
          if (std::holds_alternative<Welcome>(d.message)) {
            c.welcomed = true;
            if (c.index % 2 == 0) SendOurs(c, CreateRoom{RoomName(c.index), 2, false});
          } else if (auto* joined = std::get_if<JoinedRoom>(&d.message)) {
            c.actor = joined->actor;
            c.ready = true;
            ++ready;
            if (c.index % 2 == 0) odd->roomMade = true;
          }
          if (odd->welcomed && odd->roomMade && !odd->ready) {
            SendOurs(*odd, JoinRoom{RoomName(odd->index)});
            odd->roomMade = false;  // asked once
          }
          enet_packet_destroy(event.packet);
        }
      }
      readyCount += ready - before;
    }
  }

  // Sends on schedule and receives until `end` (ns); counts and times what lands inside
  // [from, to) of scheduled time.
  void Run(std::int64_t start, std::int64_t from, std::int64_t to, std::int64_t end) {
    const std::int64_t period = 1'000'000'000 / kStreamHz;
    const std::int64_t n = static_cast<std::int64_t>(clients_.size());
    for (std::int64_t i = 0; i < n; ++i) {
      // Spread the clients over the period so the load is smooth.
      clients_[static_cast<std::size_t>(i)].nextStream = start + period * i / n;
      clients_[static_cast<std::size_t>(i)].nextCall = start + 1'000'000'000 * i / n;
    }
    std::vector<std::int64_t>& lat = totals_.latencies[thread_];
    while (NowNs() < end) {
      const std::int64_t now = NowNs();
      for (Client& c : clients_) {
        if (c.ready && now < to) {
          while (c.nextStream <= now) {
            Send(c, c.nextStream, false);
            if (c.nextStream >= from && c.nextStream < to) ++totals_.sent;
            c.nextStream += period;
          }
          while (c.nextCall <= now) {
            Send(c, c.nextCall, true);
            if (c.nextCall >= from && c.nextCall < to) ++totals_.sent;
            c.nextCall += 1'000'000'000;
          }
        }
      }
      // Wait in the socket until the next send is due (whole milliseconds; under one, poll):
      // a packet is timed the moment it arrives.
      std::int64_t due = end;
      for (const Client& c : clients_)
        if (c.ready && now < to) due = std::min({due, c.nextStream, c.nextCall});
      const auto waitMs =
          static_cast<enet_uint32>(std::max<std::int64_t>(0, due - NowNs()) / 1'000'000);
      ENetEvent event;
      int r = enet_host_service(host_, &event, waitMs);
      while (r > 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          const std::int64_t scheduled = Scheduled(event.packet);
          if (scheduled >= from && scheduled < to) {
            ++totals_.received;
            lat.push_back(NowNs() - scheduled);
          }
          enet_packet_destroy(event.packet);
        }
        r = enet_host_service(host_, &event, 0);
      }
    }
  }

 private:
  static std::string RoomName(int index) { return "bench-" + std::to_string(index / 2); }

  void SendOurs(Client& c, const ClientMessage& m) {
    const auto bytes = Encode(m);
    const bool stream = std::holds_alternative<Stream>(m);
    ENetPacket* p =
        enet_packet_create(bytes.data(), bytes.size(), stream ? 0 : ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(c.peer, stream ? kStreamChannel : kReliableChannel, p);
  }

  void Send(Client& c, std::int64_t scheduled, bool call) {
    std::string payload(kPayload, 'x');
    std::memcpy(payload.data() + kPayload - sizeof scheduled, &scheduled, sizeof scheduled);
    if (ours_) {
      if (call)
        SendOurs(c, SendRpc{1, RpcTarget::Others, "Ping", {payload}});
      else
        SendOurs(c, Stream{c.actor * kViewsPerActor + 1, ++c.seq, {payload}});
    } else {
      ENetPacket* p =
          enet_packet_create(payload.data(), payload.size(), call ? ENET_PACKET_FLAG_RELIABLE : 0);
      enet_peer_send(c.peer, call ? kReliableChannel : kStreamChannel, p);
    }
  }

  // The payload ends every packet of both servers (the stream's or call's last value in ours),
  // and the scheduled time ends the payload: the receiver reads it without decoding, so the
  // generator spends the same on both.
  static std::int64_t Scheduled(const ENetPacket* p) {
    std::int64_t t = -1;
    if (p->dataLength >= sizeof t) std::memcpy(&t, p->data + p->dataLength - sizeof t, sizeof t);
    return t;
  }

  int thread_;
  bool ours_;
  Totals& totals_;
  ENetHost* host_ = nullptr;
  ENetAddress address_{};
  std::vector<Client> clients_;
};

struct Result {
  double cpuPercent = 0, p50ms = 0, p99ms = 0, lossPercent = 0, usPerMsg = 0;
};

// Generator thread t runs on core (serverCore - 1 - t), wrapping round below core 0.
int GeneratorCore(int serverCore, int thread) {
  const int cores = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  return ((serverCore - 1 - thread) % cores + cores) % cores;
}

Result Measure(pid_t server, int serverCore, int port, bool ours, int rooms, double seconds) {
  Totals totals;
  std::vector<std::unique_ptr<Generator>> gens;
  int first = 0;
  for (int t = 0; t < kThreads; ++t) {
    // Whole pairs per thread, so partners share a host and rooms set up in one place.
    const int pairs = rooms / kThreads + (t < rooms % kThreads ? 1 : 0);
    gens.push_back(std::make_unique<Generator>(t, port, ours, first, pairs * 2, totals));
    first += pairs * 2;
  }
  std::atomic<int> ready{0};
  const std::int64_t start = [&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        PinTo(GeneratorCore(serverCore, t));
        gens[static_cast<std::size_t>(t)]->Setup(ready, rooms * 2);
      });
    for (auto& t : threads) t.join();
    return NowNs() + 100'000'000;
  }();
  if (ready < rooms * 2)
    std::printf("R=%-5d %-4s only %d of %d clients got into their rooms\n", rooms,
                ours ? "ours" : "bare", ready.load(), rooms * 2);
  const std::int64_t from = start + 1'000'000'000;  // a second to warm up
  const std::int64_t to = from + static_cast<std::int64_t>(seconds * 1e9);
  const std::int64_t end = to + 300'000'000;  // late packets of the window still count
  double cpuFrom = 0, cpuTo = 0;
  std::thread watch([&] {
    while (NowNs() < from) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cpuFrom = CpuSeconds(server);
    while (NowNs() < to) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cpuTo = CpuSeconds(server);
  });
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        PinTo(GeneratorCore(serverCore, t));
        gens[static_cast<std::size_t>(t)]->Run(start, from, to, end);
      });
    for (auto& t : threads) t.join();
  }
  watch.join();
  gens.clear();

  std::vector<std::int64_t> all;
  for (auto& l : totals.latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Result r;
  const double cpu = cpuTo - cpuFrom;
  r.cpuPercent = 100.0 * cpu / seconds;
  if (!all.empty()) {
    r.p50ms = static_cast<double>(all[all.size() / 2]) / 1e6;
    r.p99ms = static_cast<double>(all[all.size() * 99 / 100]) / 1e6;
  }
  const double sent = static_cast<double>(totals.sent.load());
  r.lossPercent = sent > 0 ? 100.0 * (1.0 - static_cast<double>(totals.received.load()) / sent) : 0;
  r.usPerMsg = totals.received > 0 ? cpu * 1e6 / static_cast<double>(totals.received.load()) : 0;
  return r;
}

// Starts a server pinned to `core`; its port through a pipe from its first output line.
pid_t StartServer(bool ours, int core, int& port) {
  // Built beside this program: build/<preset>/server/rooms.
  const std::string server =
      (install::ProgramDir().parent_path() / "server" / "rooms" / "robot-arena-rooms").string();
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a killed benchmark takes its server along
    close(out[0]);
    if (!ours) RunBareRelay(core, out[1]);
    PinTo(core);
    dup2(out[1], STDOUT_FILENO);
    execl(server.c_str(), server.c_str(), "--port", "0", "--max-rooms", "100000", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char ch;
  while (read(out[0], &ch, 1) == 1 && ch != '\n') text += ch;
  // Ours: "robot-arena-rooms: listening on UDP port N, ..."; the relay: "N".
  const std::size_t at = text.find("port ");
  port = std::atoi(text.c_str() + (at == std::string::npos ? 0 : at + 5));
  // Keep reading in the background so the server never blocks on a full pipe; its drop
  // counters are printed after its run.
  std::thread([fd = out[0]] {
    FILE* in = fdopen(fd, "r");
    char line[512];
    while (std::fgets(line, sizeof line, in))
      if (std::strncmp(line, "rooms_drops_total", 17) == 0 && std::strstr(line, "} 0\n") == nullptr)
        std::printf("        server: %s", line);
    std::fclose(in);
  }).detach();
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sweep = {250, 500, 1000};
  double seconds = 3;
  int core = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) - 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--rooms") {
      sweep.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string n; std::getline(list, n, ',');) sweep.push_back(std::atoi(n.c_str()));
    } else if (arg == "--seconds") {
      seconds = std::atof(argv[i + 1]);
    } else if (arg == "--server-core") {
      core = std::atoi(argv[i + 1]);
    }
  }
  enet_initialize();
  std::printf(
      "bench-rooms: 2 clients a room, streams at %d Hz with %zu-byte payloads, one call "
      "a second each; servers pinned to core %d, the generator's %d threads to the %d below "
      "it, %.0f s measured per case\n",
      kStreamHz, kPayload, core, kThreads, kThreads, seconds);
  Result lastOurs, lastBare;
  int lastRooms = 0;
  for (int rooms : sweep) {
    Result r[2];
    for (int ours = 1; ours >= 0; --ours) {
      int port = 0;
      const pid_t pid = StartServer(ours == 1, core, port);
      g_server = pid;
      r[ours] = Measure(pid, core, port, ours == 1, rooms, seconds);
      if (ours) {
        kill(pid, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      Stop(pid);
      g_server = 0;
    }
    for (int ours = 1; ours >= 0; --ours)
      std::printf("R=%-5d %-4s cpu %5.1f %%  p50 %.3f ms  p99 %.3f ms  loss %.2f %%  %.2f us/msg\n",
                  rooms, ours ? "ours" : "bare", r[ours].cpuPercent, r[ours].p50ms, r[ours].p99ms,
                  r[ours].lossPercent, r[ours].usPerMsg);
    std::fflush(stdout);
    lastOurs = r[1];
    lastBare = r[0];
    lastRooms = rooms;
  }
  std::printf("rooms: ours %.2f us/msg, bare %.2f us/msg, ratio %.2f at %d rooms\n",
              lastOurs.usPerMsg, lastBare.usPerMsg,
              lastBare.usPerMsg > 0 ? lastOurs.usPerMsg / lastBare.usPerMsg : 0.0, lastRooms);
  return 0;
}
