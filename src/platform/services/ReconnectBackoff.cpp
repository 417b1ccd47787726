/*
 * Draws a random wait from the current delay, then doubles that delay, up to the cap, for the next
 * call.
 */
#include "platform/services/ReconnectBackoff.h"

#include <algorithm>

namespace ra {

double ReconnectBackoff::Next(double retryAfterSeconds) {
  // At a delay of 4 s, no Retry-After gives 2 to 6 s and one of 10 s gives 10 to 14 s.
  const double start = std::max(delay_ / 2, std::min(retryAfterSeconds, kMaxRetryAfterSeconds));
  const double wait = std::uniform_real_distribution<double>(start, start + delay_)(random_);
  delay_ = std::min(delay_ * 2, kCapSeconds);
  return wait;
}

}  // namespace ra
