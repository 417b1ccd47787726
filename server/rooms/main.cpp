// robot-arena-rooms: the room server of the game's online fights.
//
//   robot-arena-rooms [--port 5055] [--address 0.0.0.0] [--ticket-key-file FILE] [--max-rooms N]
//                     [--config FILE] [--status-port N] [--status-address 127.0.0.1]
//                     [--instance-id ID]
//                     [--services URL --operator-key-file FILE --server-id ID [--public-host H]]
//
// With --services the server announces itself to that room directory under --server-id, with
// the operator key, as reachable at --public-host (default: --address, or 127.0.0.1 when that
// is 0.0.0.0) and its port; it then takes only tickets for itself or for any server.
//
// --address is the IPv4 address to serve on: all interfaces by default, as a deployed server
// wants; 127.0.0.1 keeps a server for one machine off the network. --port 0 takes any free
// port (the first log line names it). The config file defaults to the installed one
// (platform/install/InstallLayout.h). --status-port opens the HTTP status port (StatusServer.h:
// /metrics and /instance; 0 takes any free port, logged); it listens on loopback unless
// --status-address says otherwise. --instance-id is what /instance answers (default: empty).
// The application id and version
// a game must present come from the config file's "rooms" settings ("appId", "appVersion").
// Without a ticket key the server lets anyone in and says so. SIGUSR1 prints the metrics
// (Prometheus text) to standard output; SIGINT or SIGTERM stops the server.

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "Announcer.h"
#include "RoomServer.h"
#include "StatusServer.h"
#include "platform/install/InstallLayout.h"
#include "platform/network/protocol/ConnectTicket.h"

namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_metrics{false};

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "robot-arena-rooms: %s\nusage: robot-arena-rooms [--port 5055] [--address 0.0.0.0] "
               "[--ticket-key-file FILE] [--max-rooms N] [--config FILE]\n"
               "       [--status-port N] [--status-address 127.0.0.1] [--instance-id ID]\n"
               "       [--services URL --operator-key-file FILE --server-id ID "
               "[--public-host HOST]]\n",
               problem.c_str());
  return 2;
}

bool ParseNumber(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end && *end == '\0' && end != text && out >= min && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  ra::rooms::RoomServerOptions options;
  std::string keyFile;
  std::string configFile = ra::install::ConfigFile().string();
  std::optional<std::uint16_t> statusPort;
  std::string statusAddress = "127.0.0.1";
  std::string instanceId;
  ra::rooms::AnnounceSettings announce;
  std::string operatorKeyFile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long n = 0;
    if (arg == "--port" && hasValue) {
      if (!ParseNumber(argv[++i], 0, 65535, n)) return Usage("--port takes 0 to 65535");
      options.port = static_cast<std::uint16_t>(n);
    } else if (arg == "--address" && hasValue) {
      in_addr parsed{};
      if (inet_pton(AF_INET, argv[++i], &parsed) != 1)
        return Usage("--address takes an IPv4 address such as 0.0.0.0 or 127.0.0.1, not '" +
                     std::string(argv[i]) + "'");
      options.address = argv[i];
    } else if (arg == "--max-rooms" && hasValue) {
      if (!ParseNumber(argv[++i], 1, 1000000, n)) return Usage("--max-rooms takes 1 to 1000000");
      options.maxRooms = static_cast<int>(n);
    } else if (arg == "--ticket-key-file" && hasValue) {
      keyFile = argv[++i];
    } else if (arg == "--config" && hasValue) {
      configFile = argv[++i];
    } else if (arg == "--services" && hasValue) {
      announce.servicesUrl = argv[++i];
    } else if (arg == "--operator-key-file" && hasValue) {
      operatorKeyFile = argv[++i];
    } else if (arg == "--server-id" && hasValue) {
      if (!ra::protocol::IsValidPlayerId(argv[++i]))
        return Usage("--server-id takes 1 to 64 of A-Z, a-z, 0-9, _ and -");
      options.serverId = argv[i];
    } else if (arg == "--public-host" && hasValue) {
      announce.host = argv[++i];
    } else if (arg == "--status-port" && hasValue) {
      if (!ParseNumber(argv[++i], 0, 65535, n)) return Usage("--status-port takes 0 to 65535");
      statusPort = static_cast<std::uint16_t>(n);
    } else if (arg == "--status-address" && hasValue) {
      statusAddress = argv[++i];
    } else if (arg == "--instance-id" && hasValue) {
      instanceId = argv[++i];
    } else {
      return Usage("unknown or incomplete option '" + std::string(arg) + "'");
    }
  }

  std::ifstream in(configFile);
  const auto config = nlohmann::json::parse(in, nullptr, false);
  if (!config.is_object() || !config.contains("rooms") || !config["rooms"].is_object()) {
    std::fprintf(stderr, "robot-arena-rooms: %s has no \"rooms\" object (appId, appVersion)\n",
                 configFile.c_str());
    return 1;
  }
  const auto& rooms = config["rooms"];
  if (!rooms.contains("appId") || !rooms["appId"].is_string() || !rooms.contains("appVersion") ||
      !rooms["appVersion"].is_string()) {
    std::fprintf(stderr, "robot-arena-rooms: %s: rooms.appId and rooms.appVersion must be text\n",
                 configFile.c_str());
    return 1;
  }
  options.appId = rooms["appId"].get<std::string>();
  options.appVersion = rooms["appVersion"].get<std::string>();

  if (!keyFile.empty()) {
    std::string error;
    options.ticketKey = ra::protocol::LoadTicketKey(keyFile, error);
    if (!options.ticketKey) {
      std::fprintf(stderr, "robot-arena-rooms: %s\n", error.c_str());
      return 1;
    }
  }

  if (!announce.servicesUrl.empty()) {
    if (options.serverId.empty() || operatorKeyFile.empty() || !options.ticketKey)
      return Usage("--services needs --server-id, --operator-key-file and --ticket-key-file");
    std::string error;
    const auto key = ra::protocol::LoadTicketKey(operatorKeyFile, error);
    if (!key) {
      std::fprintf(stderr, "robot-arena-rooms: --operator-key-file: %s\n", error.c_str());
      return 1;
    }
    announce.operatorKey = *key;
    announce.serverId = options.serverId;
    if (announce.host.empty())
      announce.host = options.address == "0.0.0.0" ? "127.0.0.1" : options.address;
    announce.capacity = static_cast<int>(
        std::min<long>(static_cast<long>(options.maxPeers), 2L * options.maxRooms));
  }

  if (enet_initialize() != 0) {
    std::fprintf(stderr, "robot-arena-rooms: ENet failed to initialise\n");
    return 1;
  }
  std::signal(SIGINT, [](int) { g_stop = true; });
  std::signal(SIGTERM, [](int) { g_stop = true; });
  std::signal(SIGUSR1, [](int) { g_metrics = true; });

  int code = 0;
  {
    ra::rooms::RoomServer server(options);
    ra::rooms::StatusServer status(instanceId);
    std::string error;
    bool started = server.Start(error);
    if (started && statusPort) {
      server.PublishMetricsTo([&status](std::string text) { status.Publish(std::move(text)); });
      started = status.Start(statusAddress, *statusPort, error);
      if (started) {
        std::printf("robot-arena-rooms: status on http://%s:%u (/metrics, /instance)\n",
                    statusAddress.c_str(), static_cast<unsigned>(status.port()));
        std::fflush(stdout);
      }
    }
    if (started) {
      std::unique_ptr<ra::rooms::Announcer> announcer;
      if (!announce.servicesUrl.empty()) {
        announce.port = server.port();
        announcer =
            std::make_unique<ra::rooms::Announcer>(announce, [&server] { return server.load(); });
      }
      server.Run(g_stop, g_metrics);
    } else {
      std::fprintf(stderr, "robot-arena-rooms: %s\n", error.c_str());
      code = 1;
    }
  }
  enet_deinitialize();
  return code;
}
