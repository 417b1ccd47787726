// robot-arena-services: the game's online services in one HTTP/JSON process.
//
//   robot-arena-services [--port 8080] [--address 0.0.0.0] [--db URL | --db-file F] [--threads N]
//                        [--ticket-key-file F] [--operator-key-file F] [--app-id ID]
//                        [--trusted-proxy ADDRESS] [--instance-id ID]
//                        [--leaderboard-id ID] [--rooms-status URL]
//                        [--signins-per-account N] [--signins-per-address N]
//                        [--friend-requests-per-day N] [--invites-per-hour N]
//                        [--connections-per-address N] [--request-seconds N]
//                        [--token-seconds N] [--wrong-code-seconds N]
//
// --address is the IP address to serve on: all interfaces by default, as a deployed server
// wants; 127.0.0.1 keeps a server for one machine off the network.
// --trusted-proxy is the load balancer's address: on its connections alone a caller's address
// (for the per-address limits) is read from X-Forwarded-For.
// --operator-key-file holds the key room servers announce themselves to the room directory
// with (without it the directory is off);
// --db is sqlite:PATH (default sqlite:robot-arena-services.sqlite) or postgresql://...;
// --db-file reads it from the first line of a file instead, so a password in the URL is not on
// the command line for every user to see;
// --wrong-code-seconds is the window in which a player and an address may look up only so
// many room codes that no room has (default 60, as the room servers count wrong codes; tests
// shorten it);
// --token-seconds sets the lifetime of access tokens and session tickets (default a day);
// --leaderboard-id is the board the web pages show (default level_reached, the game's);
// --rooms-status is the room server's status port (http://127.0.0.1:5055) whose figures the
// operator page shows beside the services' own. --instance-id is what GET /instance answers
// (default: drawn at start); --port 0 picks a free port. Once serving it prints "listening on
// ADDRESS:PORT" on stdout. SIGINT or SIGTERM stops it.

#include <boost/asio/ip/address.hpp>
#include <boost/asio/signal_set.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <tuple>

#include "ServicesApp.h"
#include "platform/network/protocol/ConnectTicket.h"

using namespace ra::services;

namespace {

bool ReadFirstLine(const std::string& file, std::string& line) {
  std::ifstream in(file);
  if (!in || !std::getline(in, line) || line.empty()) {
    std::fprintf(stderr, "robot-arena-services: --db-file %s: %s\n", file.c_str(),
                 in ? "the first line must hold the database URL" : "cannot be read");
    return false;
  }
  if (line.back() == '\r') line.pop_back();
  return true;
}

// A whole number of [min, max], all of `text`; "--port 70000" must not become port 4464.
bool ParseNumber(const std::string& flag, const std::string& text, long long min, long long max,
                 long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || out < min || out > max) {
    std::fprintf(stderr,
                 "robot-arena-services: %s takes a whole number from %lld to %lld, not %s\n",
                 flag.c_str(), min, max, text.c_str());
    return false;
  }
  return true;
}

bool ParseArguments(int argc, char** argv, ServerOptions& options) {
  constexpr long long kIntMax = std::numeric_limits<int>::max();
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "robot-arena-services: %s needs a value\n", flag.c_str());
      return false;
    }
    const std::string value = argv[++i];
    long long n = 0;
    if (flag == "--port") {
      if (!ParseNumber(flag, value, 0, 65535, n)) return false;
      options.port = static_cast<unsigned short>(n);
    } else if (flag == "--address") {
      boost::system::error_code bad;
      boost::asio::ip::make_address(value, bad);
      if (bad) {
        std::fprintf(stderr,
                     "robot-arena-services: --address takes an IP address such as 0.0.0.0 or "
                     "127.0.0.1, not %s\n",
                     value.c_str());
        return false;
      }
      options.address = value;
    } else if (flag == "--db") {
      options.db = value;
    } else if (flag == "--db-file") {
      if (!ReadFirstLine(value, options.db)) return false;
    } else if (flag == "--threads") {
      if (!ParseNumber(flag, value, 1, 256, n)) return false;
      options.threads = static_cast<int>(n);
    } else if (flag == "--ticket-key-file") {
      options.ticketKeyFile = value;
    } else if (flag == "--operator-key-file") {
      options.operatorKeyFile = value;
    } else if (flag == "--app-id") {
      options.appId = value;
    } else if (flag == "--instance-id") {
      options.instanceId = value;
    } else if (flag == "--leaderboard-id") {
      options.leaderboardId = value;
    } else if (flag == "--rooms-status") {
      options.roomsStatusUrl = value;
    } else if (flag == "--trusted-proxy") {
      boost::system::error_code bad;
      boost::asio::ip::make_address(value, bad);
      if (bad) {
        std::fprintf(stderr,
                     "robot-arena-services: --trusted-proxy takes the load balancer's IP "
                     "address, not %s\n",
                     value.c_str());
        return false;
      }
      options.trustedProxy = value;
    } else if (flag == "--signins-per-account") {
      if (!ParseNumber(flag, value, 1, kIntMax, n)) return false;
      options.signInsPerAccount = static_cast<int>(n);
    } else if (flag == "--signins-per-address") {
      if (!ParseNumber(flag, value, 1, kIntMax, n)) return false;
      options.signInsPerAddress = static_cast<int>(n);
    } else if (flag == "--token-seconds") {
      if (!ParseNumber(flag, value, 1, 10LL * 365 * 24 * 3600, n)) return false;
      options.socialTokenSeconds = options.sessionSeconds = n;
    } else if (flag == "--friend-requests-per-day") {
      if (!ParseNumber(flag, value, 1, kIntMax, n)) return false;
      options.friendRequestsPerDay = static_cast<int>(n);
    } else if (flag == "--connections-per-address") {
      if (!ParseNumber(flag, value, 1, 1000000, n)) return false;
      options.connectionsPerAddress = static_cast<int>(n);
    } else if (flag == "--request-seconds") {
      if (!ParseNumber(flag, value, 1, 3600, n)) return false;
      options.requestSeconds = static_cast<int>(n);
    } else if (flag == "--wrong-code-seconds") {
      if (!ParseNumber(flag, value, 1, 24 * 3600, n)) return false;
      options.wrongCodeSeconds = static_cast<int>(n);
    } else if (flag == "--invites-per-hour") {
      if (!ParseNumber(flag, value, 1, kIntMax, n)) return false;
      options.invitesPerHour = static_cast<int>(n);
    } else {
      std::fprintf(stderr, "robot-arena-services: unknown option %s (see the list in main.cpp)\n",
                   flag.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  if (!ParseArguments(argc, argv, options)) return 2;
  std::signal(SIGPIPE, SIG_IGN);
  std::string ticketKey, operatorKey;
  for (auto [flag, file, key] :
       {std::tuple{"--ticket-key-file", &options.ticketKeyFile, &ticketKey},
        std::tuple{"--operator-key-file", &options.operatorKeyFile, &operatorKey}}) {
    if (file->empty()) continue;
    std::string why;
    const auto loaded = ra::protocol::LoadTicketKey(*file, why);
    if (!loaded) {
      std::fprintf(stderr, "robot-arena-services: %s %s: %s\n", flag, file->c_str(), why.c_str());
      return 2;
    }
    *key = *loaded;
  }
  try {
    ServicesApp app(options, ticketKey, operatorKey);
    boost::asio::signal_set signals(app.server().context(), SIGINT, SIGTERM);
    signals.async_wait([&](boost::system::error_code, int) { app.Stop(); });
    std::cout << "listening on " << options.address << ":" << app.port() << std::endl;
    app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "robot-arena-services: %s\n", e.what());
    return 1;
  }
  return 0;
}
