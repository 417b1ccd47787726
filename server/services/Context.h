#pragma once
// What every group of routes shares: the store, the settings, the rate limits and the pushes.

#include <nlohmann/json.hpp>
#include <string_view>

#include "PushHub.h"
#include "RateLimiter.h"
#include "ServerOptions.h"
#include "Store.h"

namespace ra::services {

struct Context {
  Store& store;
  const ServerOptions& options;
  RateLimiter& limits;
  PushHub& push;
  std::string ticketKey;    // the room servers' key; empty when connect tickets are off
  std::string operatorKey;  // what room servers announce themselves with; empty: no directory

  // A device's sign-in: the body's "deviceSecret" checked, the sign-in limits of its address
  // and account (`service` keeps the counts of each service apart) applied, and the secret's
  // hash, which is what the store knows the device by, returned.
  std::string DeviceSignIn(const Request& request, const nlohmann::json& body,
                           std::string_view service) const;

  // 429 with Retry-After when `key` is over `limit` in `window`.
  void Limit(const std::string& key, int limit, std::chrono::seconds window,
             std::string_view what) const {
    int retry = 0;
    if (!limits.Allow(key, limit, window, retry))
      throw HttpError(429, "too many " + std::string(what) + "; wait and try again", retry);
  }
};

}  // namespace ra::services
