#pragma once
// The routes that need no account: the time service, interstitial ads, analytics ingest, the
// metrics page and the instance id.

#include "Context.h"
#include "Http.h"
#include "Metrics.h"

namespace ra::services {

class Router;

class PublicRoutes {
 public:
  PublicRoutes(Context& context, Metrics& metrics) : context_(context), metrics_(metrics) {}
  void Register(Router& router);

  // "yyyy-MM-dd/HH:mm:ss" of a Unix time, UTC.
  static std::string TimeText(long long unixSeconds);

 private:
  Response Interstitial(Request& request);
  Response Creative(Request& request);
  Response Analytics(Request& request);
  // The ra_players_online gauge, counted in the store.
  std::string PlayersOnline();

  Context& context_;
  Metrics& metrics_;
};

}  // namespace ra::services
