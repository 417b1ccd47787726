#pragma once
// Counters for GET /metrics, in Prometheus' text format: requests by route and status, a
// latency histogram, open push streams, pushes queued and delivered. Lock-free: every request
// bumps a few atomics.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ra::services {

class Metrics {
 public:
  // `routes` are the names requests are counted under; index routes.size() counts the rest.
  // Called once, before the first request.
  void SetRoutes(std::vector<std::string> routes);
  void CountRequest(std::size_t route, int status, double seconds);
  void StreamOpened() { openStreams_.fetch_add(1, std::memory_order_relaxed); }
  void StreamClosed() { openStreams_.fetch_sub(1, std::memory_order_relaxed); }
  void PushQueued() { queued_.fetch_add(1, std::memory_order_relaxed); }
  // Pushes a device acknowledged (its next stream's Last-Event-ID): a write says nothing of
  // the device having read it.
  void PushesDelivered(std::uint64_t n) { delivered_.fetch_add(n, std::memory_order_relaxed); }
  std::string Text() const;

 private:
  static constexpr int kMinStatus = 100, kMaxStatus = 599;
  static constexpr std::array<double, 10> kBuckets{0.0001, 0.00025, 0.0005, 0.001, 0.0025,
                                                   0.005,  0.01,    0.05,   0.25,  1.0};
  struct RouteCounters {
    std::array<std::atomic<std::uint64_t>, kMaxStatus - kMinStatus + 1> byStatus{};
  };
  std::vector<std::string> routes_;
  std::unique_ptr<RouteCounters[]> counters_;
  std::array<std::atomic<std::uint64_t>, kBuckets.size() + 1> latency_{};
  std::atomic<std::uint64_t> latencyMicros_{0};
  std::atomic<std::int64_t> openStreams_{0};
  std::atomic<std::uint64_t> queued_{0};
  std::atomic<std::uint64_t> delivered_{0};
};

}  // namespace ra::services
