// robot-arena-services: the game's online services in one HTTP/JSON process.
//
//   robot-arena-services [--port 8080] [--address 0.0.0.0] [--db URL] [--threads N]
//                        [--ticket-key-file F] [--app-id ID]
//                        [--signins-per-account N] [--signins-per-address N]
//                        [--friend-requests-per-day N] [--token-seconds N]
//
// --db is sqlite:PATH (default sqlite:robot-arena-services.sqlite) or postgresql://...;
// --token-seconds sets the lifetime of access tokens and session tickets (default a day);
// --port 0 picks a free port. Once serving it prints "listening on ADDRESS:PORT" on stdout.
// SIGINT or SIGTERM stops it.

#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "ServicesApp.h"
#include "platform/network/protocol/ConnectTicket.h"

using namespace ra::services;

namespace {

bool ParseArguments(int argc, char** argv, ServerOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "robot-arena-services: %s needs a value\n", flag.c_str());
      return false;
    }
    const std::string value = argv[++i];
    try {
      if (flag == "--port")
        options.port = static_cast<unsigned short>(std::stoi(value));
      else if (flag == "--address")
        options.address = value;
      else if (flag == "--db")
        options.db = value;
      else if (flag == "--threads")
        options.threads = std::max(1, std::stoi(value));
      else if (flag == "--ticket-key-file")
        options.ticketKeyFile = value;
      else if (flag == "--app-id")
        options.appId = value;
      else if (flag == "--signins-per-account")
        options.signInsPerAccount = std::stoi(value);
      else if (flag == "--signins-per-address")
        options.signInsPerAddress = std::stoi(value);
      else if (flag == "--token-seconds")
        options.socialTokenSeconds = options.sessionSeconds = std::stoll(value);
      else if (flag == "--friend-requests-per-day")
        options.friendRequestsPerDay = std::stoi(value);
      else {
        std::fprintf(stderr, "robot-arena-services: unknown option %s (see the list in main.cpp)\n",
                     flag.c_str());
        return false;
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "robot-arena-services: %s %s is not a number\n", flag.c_str(),
                   value.c_str());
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
  std::string ticketKey;
  if (!options.ticketKeyFile.empty()) {
    std::string why;
    const auto key = ra::protocol::LoadTicketKey(options.ticketKeyFile, why);
    if (!key) {
      std::fprintf(stderr, "robot-arena-services: --ticket-key-file %s: %s\n",
                   options.ticketKeyFile.c_str(), why.c_str());
      return 2;
    }
    ticketKey = *key;
  }
  try {
    ServicesApp app(options, ticketKey);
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
