#include "RateLimiter.h"

namespace ra::services {

bool RateLimiter::Allow(const std::string& key, int limit, std::chrono::seconds window,
                        int& retryAfterSeconds) {
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  // Keys whose events all lie outside their window are dropped now and then, so a flood of
  // addresses cannot grow the map without bound. Each key by its own window: judged by the
  // caller's, one analytics call (a minute) forgot every day's friend-request counts.
  if (events_.size() >= sweepAt_) {
    std::erase_if(events_, [&](const auto& entry) {
      const Key& k = entry.second;
      return k.times.empty() || now - k.times.back() >= k.window;
    });
    sweepAt_ = std::max<std::size_t>(4096, events_.size() * 2);
  }
  Key& entry = events_[key];
  entry.window = std::max<Clock::duration>(entry.window, window);
  auto& times = entry.times;
  while (!times.empty() && now - times.front() >= window) times.pop_front();
  if (static_cast<int>(times.size()) >= limit) {
    const auto wait = std::chrono::ceil<std::chrono::seconds>(times.front() + window - now);
    retryAfterSeconds = static_cast<int>(std::max<long long>(1, wait.count()));
    return false;
  }
  times.push_back(now);
  return true;
}

void RateLimiter::Refund(const std::string& key) {
  std::lock_guard lock(mutex_);
  const auto it = events_.find(key);
  if (it != events_.end() && !it->second.times.empty()) it->second.times.pop_back();
}

}  // namespace ra::services
