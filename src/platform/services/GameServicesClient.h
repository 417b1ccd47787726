#pragma once
// The platform game services' client (robot-arena-services /games): the device's own sign-in
// and leaderboards (score reports, the top entries, the local player's rank and the entries
// around it). The leaderboard screen itself is the game's to draw from these.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"

namespace ra {

class GameServicesClient {
 public:
  struct AuthResult {
    std::string error;  // empty on success
    std::string playerId;
  };
  struct ScoreResult {
    std::string error;
    long long rank = 0;  // 1 = best
    long long score = 0;
  };
  struct Entry {
    long long rank = 0;
    std::string playerId;
    std::string name;
    long long score = 0;
  };
  struct PageResult {
    std::string error;
    std::vector<Entry> entries;  // best first
  };

  // Signs in with the device secret (DeviceSecret). Main thread.
  static std::shared_ptr<Async<AuthResult>> Authenticate();
  static bool IsAuthenticated();
  // The best score of the player is kept.
  static std::shared_ptr<Async<ScoreResult>> ReportScore(const std::string& leaderboardId,
                                                         long long score);
  static std::shared_ptr<Async<PageResult>> LoadTopScores(const std::string& leaderboardId,
                                                          int count);
  // Up to `count` entries above and below the local player, the player included.
  static std::shared_ptr<Async<PageResult>> LoadScoresAround(const std::string& leaderboardId,
                                                             int count);
  static std::shared_ptr<Async<ScoreResult>> LoadPlayerRank(const std::string& leaderboardId);
  static void SignOut();
};

}  // namespace ra
