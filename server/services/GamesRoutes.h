#pragma once
// The platform game services (/games/...): the device's own sign-in and its leaderboards
// (best score kept; rank order by score, then the earlier report, then the player id).

#include "Context.h"
#include "Http.h"

namespace ra::services {

class Router;

class GamesRoutes {
 public:
  explicit GamesRoutes(Context& context) : context_(context) {}
  void Register(Router& router);

  // `player`'s rank on `board` (1 = best) and score; {0, 0} without a score there.
  static std::pair<long long, long long> RankOf(StoreSession& s, const std::string& board,
                                                const std::string& player);

 private:
  Response SignIn(Request& request);
  Response ReportScore(Request& request);
  Response Top(Request& request);
  Response Rank(Request& request);
  Response Around(Request& request);

  Context& context_;
};

}  // namespace ra::services
