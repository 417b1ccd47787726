#pragma once
// How long a dropped connection waits before it is opened again. The delay starts at 1 s,
// doubles at each attempt that fails and stops growing at 30 s; a connection that opened puts
// it back to 1 s. The wait itself is drawn evenly from a window as wide as the delay, starting
// at half of it (0.5-1.5 s after a drop, on average the delay), so that the thousands of
// clients a dead services process drops do not all knock on the surviving one in the same
// instant. A Retry-After from the server moves the window's start to it: the next attempt
// never comes sooner than the server asked.
// The draws come from an engine of this object's own, never from the game's seeded random
// stream, so a seeded run plays the same whatever the network does.

#include <cstdint>
#include <random>

namespace ra {

class ReconnectBackoff {
 public:
  static constexpr double kFirstSeconds = 1;
  static constexpr double kCapSeconds = 30;
  // The longest Retry-After honoured: a host asking for more is asked again after this.
  static constexpr double kMaxRetryAfterSeconds = 300;

  explicit ReconnectBackoff(std::uint64_t seed) : random_(seed) {}

  // The wait before the next attempt, in seconds, after one that failed or a connection that
  // dropped; `retryAfterSeconds` is the server's Retry-After (0 when it sent none).
  double Next(double retryAfterSeconds = 0);
  // The connection opened: the next drop waits from the first delay again.
  void Reset() { delay_ = kFirstSeconds; }

 private:
  double delay_ = kFirstSeconds;
  std::mt19937_64 random_;
};

}  // namespace ra
