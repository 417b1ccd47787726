/*
 * Signs the device in to the game services with its stored secret and then reports and reads
 * leaderboard scores. Authenticate keeps the access token in the shared State, and each later
 * request copies it when it is started. ReadScore and LoadPage turn replies into results for the
 * public methods, which differ mainly in path and parameters. SignOut drops the token.
 */
#include "platform/services/GameServicesClient.h"

#include <mutex>

#include "platform/engine/Strings.h"
#include "platform/services/DeviceSecret.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServicesSystem.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// This engine's game-services session.
struct State {
  std::mutex mutex;
  // Empty while signed out; read and written only under the mutex.
  std::string token;
};

std::shared_ptr<State> state() { return ServicesSystem::Current().Part<State>(); }

std::string Token() {
  const auto s = state();
  std::lock_guard lock(s->mutex);
  return s->token;
}

// Shared by ReportScore and LoadPlayerRank, whose answers have the same form. A failure gives rank
// 0 and score 0, so look at the error before using either number.
GameServicesClient::ScoreResult ReadScore(const ServiceReply& r) {
  if (!r.ok()) return {r.error, 0, 0};
  return {"", ServiceHttp::Integer<long long>(r.json, api::kRank),
          ServiceHttp::Integer<long long>(r.json, api::kScore)};
}

std::shared_ptr<Async<GameServicesClient::PageResult>> LoadPage(std::string_view path,
                                                                const std::string& board,
                                                                int count) {
  // The board id is escaped because it is the caller's text inside a query string. The target is
  // built before the lambda, which then needs no reference to the arguments.
  const std::string target = Str(path, "?", api::kLeaderboardId, "=", ServiceHttp::Escape(board),
                                 "&", api::kCount, "=", count);
  return ServiceHttp::Run<GameServicesClient::PageResult>([endpoint = ServiceHttp::Configured(),
                                                           t = Token(), target] {
    const ServiceReply r = ServiceHttp::Exchange(endpoint, "GET", target, t);
    // On failure the page has the error and no entries; a board without scores has no entries and
    // an empty error.
    GameServicesClient::PageResult page{r.error, {}};
    if (r.ok())
      for (const auto& e : ServiceHttp::List(r.json, api::kEntries))
        page.entries.push_back(
            {ServiceHttp::Integer<long long>(e, api::kRank), ServiceHttp::Text(e, api::kPlayerId),
             ServiceHttp::Text(e, api::kName), ServiceHttp::Integer<long long>(e, api::kScore)});
    return page;
  });
}

}  // namespace

std::shared_ptr<Async<GameServicesClient::AuthResult>> GameServicesClient::Authenticate() {
  // DeviceSecret::Get belongs on the main thread, so it runs here in the capture list and the
  // lambda receives only the finished string. Authenticate must therefore be called from the main
  // thread.
  return ServiceHttp::Run<AuthResult>([endpoint = ServiceHttp::Configured(), s = state(),
                                       secret = DeviceSecret::Get()] {
    // Without a secret no request is made; DeviceSecret has already logged why.
    if (secret.empty()) return AuthResult{"no device secret to sign in with", ""};
    const ServiceReply r = ServiceHttp::Exchange(
        endpoint, "POST", std::string(api::kGamesSignInPath), "", {{api::kDeviceSecret, secret}});
    // A refused sign-in returns before the token is touched, so one from an earlier sign-in stays
    // in use.
    if (!r.ok()) return AuthResult{r.error, ""};
    // Both read before the token is kept: a garbled answer leaves the client signed out.
    AuthResult result{"", ServiceHttp::Text(r.json, api::kPlayerId)};
    std::string token = ServiceHttp::Text(r.json, api::kAccessToken);
    std::lock_guard lock(s->mutex);
    s->token = std::move(token);
    return result;
  });
}

// Goes by the held token alone and asks the services nothing.
bool GameServicesClient::IsAuthenticated() { return !Token().empty(); }

std::shared_ptr<Async<GameServicesClient::ScoreResult>> GameServicesClient::ReportScore(
    const std::string& leaderboardId, long long score) {
  return ServiceHttp::Run<ScoreResult>(
      [endpoint = ServiceHttp::Configured(), t = Token(), leaderboardId, score] {
        return ReadScore(
            ServiceHttp::Exchange(endpoint, "POST", std::string(api::kGamesScorePath), t,
                                  {{api::kLeaderboardId, leaderboardId}, {api::kScore, score}}));
      });
}

std::shared_ptr<Async<GameServicesClient::PageResult>> GameServicesClient::LoadTopScores(
    const std::string& leaderboardId, int count) {
  // Top scores and scores around the player come back in the same form, so only the path tells the
  // two requests apart.
  return LoadPage(api::kGamesTopPath, leaderboardId, count);
}

std::shared_ptr<Async<GameServicesClient::PageResult>> GameServicesClient::LoadScoresAround(
    const std::string& leaderboardId, int count) {
  return LoadPage(api::kGamesAroundPath, leaderboardId, count);
}

std::shared_ptr<Async<GameServicesClient::ScoreResult>> GameServicesClient::LoadPlayerRank(
    const std::string& leaderboardId) {
  const std::string target =
      Str(api::kGamesRankPath, "?", api::kLeaderboardId, "=", ServiceHttp::Escape(leaderboardId));
  return ServiceHttp::Run<ScoreResult>([endpoint = ServiceHttp::Configured(), t = Token(), target] {
    return ReadScore(ServiceHttp::Exchange(endpoint, "GET", target, t));
  });
}

// Clears the token on this side only and sends no request. Calls already started carry their own
// copy and run to their end.
void GameServicesClient::SignOut() {
  const auto s = state();
  std::lock_guard lock(s->mutex);
  s->token.clear();
}

}  // namespace ra
