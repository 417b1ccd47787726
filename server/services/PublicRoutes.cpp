/*
 * Answers the calls that carry no account: the clock, test ads, analytics events, metrics and the
 * instance id. Register ties each path to a handler that captures this object, so the object must
 * outlive the router's use of them. Interstitial hands out an image path under the same prefix
 * that Creative serves. Analytics checks a whole batch before it stores any of it.
 */
#include "PublicRoutes.h"

#include <ctime>

#include "Auth.h"
#include "Avatar.h"
#include "Router.h"
#include "Wire.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr std::size_t kMaxEventsPerCall = 500;
constexpr std::string_view kTestCreative = "test";

}  // namespace

std::string PublicRoutes::TimeText(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  // gmtime_r fills this local value, where plain gmtime would share one static buffer between
  // threads. For example, 90061 gives "1970-01-02/01:01:01".
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &utc);
  return text;
}

void PublicRoutes::Register(Router& router) {
  router.AddInline("GET", std::string(api::kTimePath), [](Request&) {
    Response response;
    response.contentType = "text/plain";
    response.body = TimeText(Auth::Now());
    return response;
  });
  router.Add("GET", api::kAdsInterstitialPath, this, &PublicRoutes::Interstitial);
  router.AddPrefix("GET", std::string(api::kAdsCreativePrefix),
                   [this](Request& r) { return Creative(r); });
  router.Add("POST", api::kAnalyticsPath, this, &PublicRoutes::Analytics);
  // A read: players online are counted in the store.
  router.Add("GET", std::string(api::kMetricsPath), [this](Request&) {
    Response response;
    response.contentType = "text/plain; version=0.0.4";
    // The counters come from memory but the gauge from the store, so a store failure thrown there
    // costs the whole page.
    response.body = metrics_.Text() + PlayersOnline();
    return response;
  });
  router.AddInline("GET", std::string(api::kInstancePath), [this](Request&) {
    Response response;
    response.contentType = "text/plain";
    response.body = context_.options.instanceId;
    return response;
  });
}

// The game's clock (seconds since the year 1, modulo 100,000,000: the presence "UpdateTime")
// says when a player last wrote its presence; the game counts a friend stale 100 s after.
std::string PublicRoutes::PlayersOnline() {
  constexpr long long kUnixEpochInGameSeconds = 62135596800LL, kClockWrap = 100000000LL;
  constexpr long long kStaleSeconds = 100;
  // At Unix time 1,700,000,000 the sum is 63,835,596,800, which wraps to 35,596,800. The query
  // then gets 35,596,700 as its cutoff.
  const long long now = (Auth::Now() + kUnixEpochInGameSeconds) % kClockWrap;
  std::string count = "0";
  context_.store.Read([&](StoreSession& s) {
    // Relies on the statement returning a row even when nobody is online, as a plain count does.
    count = s.Exec(Stmt::kCountPlayersOnline, {std::to_string(now - kStaleSeconds)})[0][0];
  });
  return "# HELP ra_players_online Players whose presence said online in the last 100 seconds.\n"
         "# TYPE ra_players_online gauge\nra_players_online " +
         count + "\n";
}

// Test units always fill with the test creative; live units have no inventory behind this
// stand-in and answer "no fill", which the game handles like a failed load.
Response PublicRoutes::Interstitial(Request& request) {
  const std::string unit = Wire::Query(request, api::kAdUnitId, 128);
  if (!unit.starts_with(api::kTestAdUnitPrefix)) {
    Response none;
    none.status = 204;
    return none;
  }
  // The image path is the creative prefix plus the creative's name, so fetching it leads to
  // Creative() below, which accepts just that name.
  return Wire::Json(
      {{api::kCreativeId, kTestCreative},
       {api::kImageUrl, std::string(api::kAdsCreativePrefix) + std::string(kTestCreative)},
       {api::kTargetUrl, "https://robot-arena.invalid/test-ad"}});
}

Response PublicRoutes::Creative(Request& request) {
  // Relies on the prefix route having matched, since substr throws on a path shorter than the
  // prefix. The rest must equal the name exactly: an empty rest or a longer one gets the 404.
  if (request.path.substr(api::kAdsCreativePrefix.size()) != kTestCreative)
    throw HttpError(404, "no such creative");
  Response response;
  response.contentType = "image/png";
  response.body = Avatar::Png("creative:test", 320);
  return response;
}

Response PublicRoutes::Analytics(Request& request) {
  // Ahead of parsing, so a caller over its 120 calls a minute does not cost the JSON work. The
  // result is not looked at: a refusal has to arrive as an exception.
  context_.Limit("analytics:" + request.address, 120, std::chrono::minutes(1),
                 "analytics calls from this address");
  const nlohmann::json body = Wire::Object(request);
  const auto it = body.find(api::kEvents);
  // The end check comes first because the other two read through the iterator. An empty list
  // passes and is answered with 0 accepted; 500 events pass and 501 do not.
  if (it == body.end() || !it->is_array() || it->size() > kMaxEventsPerCall)
    throw HttpError(400, "\"events\" must be a list of at most 500 event objects");
  // A separate pass before the store is touched: one bad event refuses the whole batch.
  for (const auto& event : *it)
    if (!event.is_object()) throw HttpError(400, "each event must be a JSON object");
  const std::string now = std::to_string(Auth::Now());
  // One transaction for the batch, so a failed insert leaves none of its events behind and the
  // count answered below is what was stored. All of them carry the same receipt time.
  context_.store.Transact([&](StoreSession& s) {
    for (const auto& event : *it)
      s.Exec(Stmt::kInsertAnalytics, {now, request.address, event.dump()});
  });
  return Wire::Json({{api::kAccepted, it->size()}});
}

}  // namespace ra::services
