#include "RateLimiter.h"

namespace ra::services {

bool RateLimiter::Allow(const std::string& key, int limit, std::chrono::seconds window,
                        int& retryAfterSeconds) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  // Keys whose events all lie outside the window are dropped now and then, so a flood of
  // addresses cannot grow the map without bound.
  if (events_.size() >= sweepAt_) {
    for (auto it = events_.begin(); it != events_.end();)
      it = !it->second.empty() && now - it->second.back() < window ? std::next(it)
                                                                   : events_.erase(it);
    sweepAt_ = std::max<std::size_t>(4096, events_.size() * 2);
  }
  auto& times = events_[key];
  while (!times.empty() && now - times.front() >= window) times.pop_front();
  if (static_cast<int>(times.size()) >= limit) {
    const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + window - now);
    retryAfterSeconds = static_cast<int>(std::max<long long>(1, wait.count()));
    return false;
  }
  times.push_back(now);
  return true;
}

}  // namespace ra::services
