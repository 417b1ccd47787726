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

#include "BackendRoutes.h"
#include "CloudFunctions.h"
#include "GamesRoutes.h"
#include "HttpServer.h"
#include "PublicRoutes.h"
#include "PushHub.h"
#include "Router.h"
#include "SocialRoutes.h"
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
  try {
    auto store = Store::Open(options.db, options.threads);
    Metrics metrics;
    RateLimiter limits;
    PushHub push(*store, metrics, limits);
    Context context{*store, options, limits, push, ""};
    if (!options.ticketKeyFile.empty()) {
      std::string why;
      const auto key = ra::protocol::LoadTicketKey(options.ticketKeyFile, why);
      if (!key) {
        std::fprintf(stderr, "robot-arena-services: --ticket-key-file %s: %s\n",
                     options.ticketKeyFile.c_str(), why.c_str());
        return 2;
      }
      context.ticketKey = *key;
    }
    Router router(metrics);
    SocialRoutes social(context);
    BackendRoutes backend(context);
    CloudFunctions functions(context);
    GamesRoutes games(context);
    PublicRoutes open(context, metrics);
    social.Register(router);
    backend.Register(router);
    functions.Register(router);
    push.Register(router);
    games.Register(router);
    open.Register(router);
    router.Seal();

    HttpServer server(options.address, options.port, options.threads,
                      [&router](Request& r) { return router.Dispatch(r); });
    boost::asio::signal_set signals(server.context(), SIGINT, SIGTERM);
    signals.async_wait([&](boost::system::error_code, int) { server.Stop(); });
    std::cout << "listening on " << options.address << ":" << server.port() << std::endl;
    server.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "robot-arena-services: %s\n", e.what());
    return 1;
  }
  return 0;
}
