// The reconnect waits many clients choose after one drop spread over a window instead of one
// instant, grow while attempts fail, and never come before a server's Retry-After.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/services/ReconnectBackoff.h"

namespace ra {
namespace {

// The first wait of `clients` clients, each with its own seed, after the same drop.
std::vector<double> FirstWaits(int clients, double retryAfter) {
  std::vector<double> waits;
  for (int seed = 1; seed <= clients; ++seed)
    waits.push_back(ReconnectBackoff(seed).Next(retryAfter));
  std::sort(waits.begin(), waits.end());
  return waits;
}

TEST(ReconnectBackoffTest, ClientsDroppedTogetherSpreadTheirReconnectsOverTheWindow) {
  struct Case {
    double retryAfter, low, high;
  };
  for (const Case c : {Case{0, 0.5, 1.5}, Case{1, 1, 2}, Case{7, 7, 8},
                       Case{1e9, ReconnectBackoff::kMaxRetryAfterSeconds,
                            ReconnectBackoff::kMaxRetryAfterSeconds + 1}}) {
    SCOPED_TRACE(c.retryAfter);
    const std::vector<double> waits = FirstWaits(1000, c.retryAfter);
    EXPECT_GE(waits.front(), c.low) << "never before the server asked";
    EXPECT_LE(waits.back(), c.high);
    // Spread over the whole window: no tenth of it holds more than a fifth of the clients.
    const double tenth = (c.high - c.low) / 10;
    for (double from = c.low; from < c.high - tenth / 2; from += tenth) {
      const auto in = std::count_if(waits.begin(), waits.end(),
                                    [&](double w) { return w >= from && w < from + tenth; });
      EXPECT_LT(in, 200) << "between " << from << " and " << from + tenth << " s";
    }
  }
}

TEST(ReconnectBackoffTest, FailedAttemptsWaitLongerUpToTheCapAndAnOpenedStreamStartsOver) {
  ReconnectBackoff backoff(42);
  double delay = ReconnectBackoff::kFirstSeconds;
  for (int attempt = 0; attempt < 12; ++attempt) {
    const double wait = backoff.Next();
    EXPECT_GE(wait, delay / 2) << "attempt " << attempt;
    EXPECT_LE(wait, delay * 1.5) << "attempt " << attempt;
    delay = std::min(delay * 2, ReconnectBackoff::kCapSeconds);
  }
  EXPECT_EQ(delay, ReconnectBackoff::kCapSeconds);
  backoff.Reset();
  EXPECT_LE(backoff.Next(), 1.5 * ReconnectBackoff::kFirstSeconds);
}

}  // namespace
}  // namespace ra
