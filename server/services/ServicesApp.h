#pragma once
// The whole services process: the store, the routes and the HTTP server, wired once. main()
// runs one; the benchmark runs one in its own process beside its load generator.

#include <memory>

#include "BackendRoutes.h"
#include "CloudFunctions.h"
#include "Context.h"
#include "GamesRoutes.h"
#include "HttpServer.h"
#include "Metrics.h"
#include "PublicRoutes.h"
#include "PushHub.h"
#include "RateLimiter.h"
#include "RoomDirectory.h"
#include "Router.h"
#include "ServerOptions.h"
#include "SocialRoutes.h"
#include "Store.h"
#include "WebRoutes.h"
#include "WorkerPool.h"

namespace ra::services {

class ServicesApp {
 public:
  // Opens the store (migrating it) and binds the port; throws std::runtime_error or
  // std::system_error saying what failed. `ticketKey` is the room servers' key or "";
  // `operatorKey` the key room servers announce themselves with, or "" (no directory).
  ServicesApp(const ServerOptions& options, std::string ticketKey, std::string operatorKey = "");
  ~ServicesApp();
  unsigned short port() const { return server_.port(); }
  HttpServer& server() { return server_; }
  void Run() { server_.Run(); }
  // Stops serving; Run() returns. Work still queued and open streams are dropped by the
  // destructor.
  void Stop() { server_.Stop(); }

 private:
  ServerOptions options_;
  std::unique_ptr<Store> store_;
  Metrics metrics_;
  RateLimiter limits_;
  WorkerPool reads_;
  WorkerPool writes_;
  PushHub push_;
  Context context_;
  Router router_;
  SocialRoutes social_;
  BackendRoutes backend_;
  CloudFunctions functions_;
  GamesRoutes games_;
  PublicRoutes public_;
  RoomDirectory rooms_;
  WebRoutes web_;
  HttpServer server_;
};

}  // namespace ra::services
