/*
 * Serves sign-in and leaderboards for devices. SignIn turns a device hash into a player id and an
 * access token, which the other routes check inside the same store call that reads or writes
 * scores. RankOf finds one player's place and Page lists a run of entries; Around joins the two by
 * turning a rank into an offset.
 */
#include "GamesRoutes.h"

#include <algorithm>
#include <limits>

#include "Auth.h"
#include "Router.h"
#include "Secrets.h"
#include "Wire.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for bytes outside ASCII.
std::string LeaderboardId(std::string id) {
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
      throw HttpError(400, "leaderboard ids are letters, digits, '_', '-' and '.'");
  return id;
}

std::string LeaderboardId(const Request& request) {
  return LeaderboardId(Wire::Query(request, api::kLeaderboardId, 64));
}

int Count(const Request& request) {
  const auto it = request.query.find(std::string(api::kCount));
  if (it == request.query.end()) return 10;
  int count = 0;
  try {
    count = std::stoi(it->second);
  } catch (const std::exception&) {
  }
  // Text that is no number, or one too large for an int, leaves count at 0 and so is refused here
  // too.
  if (count < 1 || count > 100) throw HttpError(400, "\"count\" must be 1 to 100");
  return count;
}

}  // namespace

std::pair<long long, long long> GamesRoutes::RankOf(StoreSession& s, const std::string& board,
                                                    const std::string& player) {
  const Rows mine = s.Exec(Stmt::kReadScore, {board, player});
  if (mine.empty()) return {0, 0};
  // Rank is one more than the number of better entries: with 4 players ahead, the answer is 5. A
  // real rank is therefore at least 1, and callers can take 0 to mean no score, which a score of 0
  // could not tell them.
  const Rows better = s.Exec(Stmt::kCountBetter, {board, mine[0][0], mine[0][1], player});
  return {std::stoll(better[0][0]) + 1, std::stoll(mine[0][0])};
}

namespace {

nlohmann::json Page(StoreSession& s, const std::string& board, long long offset, long long count) {
  nlohmann::json entries = nlohmann::json::array();
  // Ranks are counted from the offset, not read from the store: offset 20 gives the first row rank
  // 21. This holds only while the page query and kCountBetter order entries alike.
  long long rank = offset;
  for (const Row& row :
       s.Exec(Stmt::kScoresPage, {board, std::to_string(count), std::to_string(offset)}))
    entries.push_back({{api::kRank, ++rank},
                       {api::kPlayerId, row[0]},
                       {api::kName, row[1]},
                       {api::kScore, std::stoll(row[2])}});
  return {{api::kEntries, entries}};
}

}  // namespace

void GamesRoutes::Register(Router& router) {
  router.Add("POST", api::kGamesSignInPath, this, &GamesRoutes::SignIn);
  router.Add("POST", api::kGamesScorePath, this, &GamesRoutes::ReportScore);
  router.Add("GET", api::kGamesTopPath, this, &GamesRoutes::Top);
  router.Add("GET", api::kGamesRankPath, this, &GamesRoutes::Rank);
  router.Add("GET", api::kGamesAroundPath, this, &GamesRoutes::Around);
}

Response GamesRoutes::SignIn(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string deviceHash = context_.DeviceSignIn(request, body, "games");
  nlohmann::json answer;
  context_.store.Transact([&](StoreSession& s) {
    Rows rows = s.Exec(Stmt::kFindGamesPlayer, {deviceHash});
    if (rows.empty()) {
      s.Exec(Stmt::kInsertGamesPlayer, {Secrets::NewId(), deviceHash, std::to_string(Auth::Now())});
      // Read back after the insert so that new and returning devices both take their id from the
      // stored row.
      rows = s.Exec(Stmt::kFindGamesPlayer, {deviceHash});
    }
    const std::string id = rows.at(0)[0];
    const Auth::Issued token =
        Auth::Issue(s, SecretKind::kGames, id, "", context_.options.sessionSeconds);
    answer = {{api::kPlayerId, id},
              {api::kAccessToken, token.secret},
              {api::kExpiresAt, token.expiresAt}};
  });
  return Wire::Json(answer);
}

Response GamesRoutes::ReportScore(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string board = LeaderboardId(Wire::Text(body, api::kLeaderboardId, 64));
  // Scores are held to the range of an int, though they are carried as long long.
  const long long score = Wire::Integer(body, api::kScore, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max());
  std::pair<long long, long long> rank;
  context_.store.Transact([&](StoreSession& s) {
    const std::string me = Auth::Check(s, request, SecretKind::kGames).id;
    s.Exec(Stmt::kReportScore,
           {board, me, std::to_string(score), std::to_string(Auth::NowMicros())});
    // Ranked after the write in the same transaction, so the answer reflects this report. The
    // score returned is the stored one, which can differ from the one just sent.
    rank = RankOf(s, board, me);
  });
  return Wire::Json({{api::kRank, rank.first}, {api::kScore, rank.second}});
}

Response GamesRoutes::Top(Request& request) {
  const std::string board = LeaderboardId(request);
  const int count = Count(request);
  nlohmann::json answer;
  context_.store.Read([&](StoreSession& s) {
    Auth::Check(s, request, SecretKind::kGames);
    answer = Page(s, board, 0, count);
  });
  return Wire::Json(answer);
}

Response GamesRoutes::Rank(Request& request) {
  const std::string board = LeaderboardId(request);
  std::pair<long long, long long> rank;
  context_.store.Read([&](StoreSession& s) {
    rank = RankOf(s, board, Auth::Check(s, request, SecretKind::kGames).id);
  });
  if (rank.first == 0) throw HttpError(404, "you have no score on " + board);
  return Wire::Json({{api::kRank, rank.first}, {api::kScore, rank.second}});
}

Response GamesRoutes::Around(Request& request) {
  const std::string board = LeaderboardId(request);
  const int count = Count(request);
  nlohmann::json answer;
  context_.store.Read([&](StoreSession& s) {
    const auto [rank, score] = RankOf(s, board, Auth::Check(s, request, SecretKind::kGames).id);
    if (rank == 0) throw HttpError(404, "you have no score on " + board);
    // Up to count entries on each side of the player. Rank 50 with count 10 gives offset 39 and 21
    // rows, ranks 40 to 60; rank 3 gives offset 0 and 13 rows, ranks 1 to 13.
    const long long offset = std::max(0LL, rank - 1 - count);
    answer = Page(s, board, offset, rank - offset + count);
  });
  return Wire::Json(answer);
}

}  // namespace ra::services
