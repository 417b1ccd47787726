#pragma once
// Sliding-window limits by key ("signin-address:10.0.0.7", "friend:ABCD..."), in this
// process's memory: several processes each count on their own, so a cluster of N allows up to
// N times a limit. Thread-safe.

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ra::services {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // True when `key` has had fewer than `limit` events in the last `window`; then counts this
  // one. False (and not counted) otherwise, with the seconds until a slot frees in
  // `retryAfterSeconds`.
  bool Allow(const std::string& key, int limit, std::chrono::seconds window,
             int& retryAfterSeconds);
  // Takes back the latest event Allow counted for `key`. For limits on what fails rather than
  // on every call: Allow counts the call before it is made, so that calls made at once cannot
  // all pass, and the ones that did not fail are refunded.
  void Refund(const std::string& key);

 private:
  struct Key {
    std::deque<Clock::time_point> times;
    Clock::duration window{};  // the key's own: the sweep judges each key by it
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Key> events_;
  std::size_t sweepAt_ = 4096;
};

}  // namespace ra::services
