/*
 * Counts answered requests and renders the totals as one Prometheus page. CountRequest files each
 * request under a route and status and in one latency bucket, and Text reads the same atomics
 * back. SetRoutes has to run first, since it allocates the table that both index without a lock.
 * Text loads the counters one by one while requests go on, so a page is not a snapshot of one
 * instant.
 */
#include "Metrics.h"

#include <algorithm>

namespace ra::services {

void Metrics::SetRoutes(std::vector<std::string> routes) {
  routes_ = std::move(routes);
  // A second call would drop the counts so far and free the array under any CountRequest still
  // running.
  counters_.reset(new RouteCounters[routes_.size() + 1]);
}

void Metrics::CountRequest(std::size_t route, int status, double seconds) {
  route = std::min(route, routes_.size());
  // Keeps the index below inside the array: a status of 0 counts as 100, and 700 as 599.
  status = std::clamp(status, kMinStatus, kMaxStatus);
  counters_[route].byStatus[static_cast<std::size_t>(status - kMinStatus)].fetch_add(
      1, std::memory_order_relaxed);
  // The first bound not below `seconds`, as an inclusive "le" needs: 0.001 lands in bucket 3,
  // 0.002 in bucket 4 (0.0025), and 3.0 in the extra last one, +Inf.
  const auto bucket = static_cast<std::size_t>(
      std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
  latency_[bucket].fetch_add(1, std::memory_order_relaxed);
  latencyMicros_.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::Text() const {
  std::string out = "# HELP ra_requests_total HTTP requests answered, by route and status.\n";
  out += "# TYPE ra_requests_total counter\n";
  for (std::size_t r = 0; r <= routes_.size(); ++r) {
    const std::string& name = r < routes_.size() ? routes_[r] : "other";
    for (int s = kMinStatus; s <= kMaxStatus; ++s) {
      const auto n = counters_[r].byStatus[static_cast<std::size_t>(s - kMinStatus)].load(
          std::memory_order_relaxed);
      if (n == 0) continue;
      out += "ra_requests_total{route=\"" + name + "\",status=\"" + std::to_string(s) + "\"} " +
             std::to_string(n) + "\n";
    }
  }
  out += "# HELP ra_request_seconds Time from a parsed request to its answer.\n";
  out += "# TYPE ra_request_seconds histogram\n";
  std::uint64_t cumulative = 0;
  for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
    // Each request sits in one bucket, but the format wants running totals: counts of 2, 0, 3
    // print as 2, 2, 5.
    cumulative += latency_[b].load(std::memory_order_relaxed);
    const std::string le = b < kBuckets.size() ? std::to_string(kBuckets[b]) : "+Inf";
    out += "ra_request_seconds_bucket{le=\"" + le + "\"} " + std::to_string(cumulative) + "\n";
  }
  out += "ra_request_seconds_sum " +
         std::to_string(static_cast<double>(latencyMicros_.load(std::memory_order_relaxed)) / 1e6) +
         "\n";
  // Taken from the buckets just read, so it equals the +Inf line even while requests are being
  // counted.
  out += "ra_request_seconds_count " + std::to_string(cumulative) + "\n";
  out += "# HELP ra_open_streams Push streams held open by this process.\n";
  out += "# TYPE ra_open_streams gauge\n";
  out += "ra_open_streams " + std::to_string(openStreams_.load(std::memory_order_relaxed)) + "\n";
  out += "# HELP ra_pushes_queued_total Pushes stored for delivery.\n";
  out += "# TYPE ra_pushes_queued_total counter\n";
  out += "ra_pushes_queued_total " + std::to_string(queued_.load(std::memory_order_relaxed)) + "\n";
  out += "# HELP ra_pushes_delivered_total Pushes a device acknowledged having read.\n";
  out += "# TYPE ra_pushes_delivered_total counter\n";
  out += "ra_pushes_delivered_total " + std::to_string(delivered_.load(std::memory_order_relaxed)) +
         "\n";
  return out;
}

}  // namespace ra::services
