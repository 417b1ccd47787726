#pragma once
// What every group of routes shares: the store, the settings, the rate limits and the pushes.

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
  std::string ticketKey;  // the room servers' key; empty when connect tickets are off

  // 429 with Retry-After when `key` is over `limit` in `window`.
  void Limit(const std::string& key, int limit, std::chrono::seconds window,
             std::string_view what) const {
    int retry = 0;
    if (!limits.Allow(key, limit, window, retry))
      throw HttpError(429, "too many " + std::string(what) + "; wait and try again", retry);
  }
};

}  // namespace ra::services
