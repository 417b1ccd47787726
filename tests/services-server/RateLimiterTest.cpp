// The services' rate limiter on its own: what the sweep that bounds its memory may forget.

#include <gtest/gtest.h>

#include <thread>

#include "RateLimiter.h"

namespace ra::services {
namespace {

// A day's count stays when calls with a one-second window make the limiter sweep: the sweep
// needs thousands of keys, which no test makes through the server's routes in good time.
TEST(RateLimiterTest, EachKeyKeepsItsOwnWindowThroughASweep) {
  RateLimiter limits;
  int retry = 0;
  EXPECT_TRUE(limits.Allow("friend-request:anna", 2, std::chrono::hours(24), retry));
  EXPECT_TRUE(limits.Allow("friend-request:anna", 2, std::chrono::hours(24), retry));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (int i = 0; i < 5000; ++i)
    limits.Allow("analytics:10.0.0." + std::to_string(i), 120, std::chrono::seconds(1), retry);
  EXPECT_FALSE(limits.Allow("friend-request:anna", 2, std::chrono::hours(24), retry));
  EXPECT_GT(retry, 24 * 3600 - 10);
}

}  // namespace
}  // namespace ra::services
