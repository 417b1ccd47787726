// Reading the time service's date and time as seconds since 0001-01-01.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/state/ServiceDateTime.h"

namespace ra::game {
namespace {

// Runs a table of texts through SecondsSinceYearOne and compares each result with the exact count
// of seconds, or with no value where the text must be refused. Accepted rows fix the range's two
// ends and the tolerated spellings; refused rows cover missing parts, trailing text and fields
// outside the calendar or clock.
TEST(ServiceDateTimeTest, ReadsDatesAndTimesAsSecondsSinceYearOne) {
  struct Case {
    const char* text;
    // Empty means refused, which differs from 0, the valid result for the first instant of year 1.
    std::optional<long long> seconds;
  };
  // Rows can be checked against each other: 1:05:10 is 43200 below 13:05:10, and a day and a
  // second after the start is 86400 + 1.
  const std::vector<Case> cases = {
      {"2020-04-30 13:05:10", 63723848710LL},
      {"0001-01-01 00:00:00", 0},
      {"0001-01-02 00:00:01", 86401},
      {"1970-01-01 00:00:00", 62135596800LL},
      {"9999-12-31 23:59:59", 315537897599LL},
      {"2000-02-29 12:00:00", 63087422400LL},      // 2000 is a leap year
      {"2020-4-30 13:05:10", 63723848710LL},       // one-digit month
      {"2020-04-30 13:05", 63723848700LL},         // no seconds
      {"2020-04-30 13:05:10.999", 63723848710LL},  // fractions are truncated
      {"  2020-04-30   13:05:10\r\n", 63723848710LL},
      {"2020-04-30 1:05:10", 63723805510LL},
      {"", std::nullopt},
      {"2020-04-30", std::nullopt},
      {"hello world", std::nullopt},
      {"2021-02-29 10:00:00", std::nullopt},  // 2021 is not a leap year
      {"1900-02-29 10:00:00", std::nullopt},  // nor is 1900
      {"2020-13-01 10:00:00", std::nullopt},
      {"2020-00-10 10:00:00", std::nullopt},
      {"0000-01-01 00:00:00", std::nullopt},
      {"2020-04-31 10:00:00", std::nullopt},
      {"2020-04-30 24:00:00", std::nullopt},
      {"2020-04-30 13:60:00", std::nullopt},
      {"2020-04-30 13:05:60", std::nullopt},
      {"2020-04-30 13:05.5", std::nullopt},
      {"2020-04-30 13:05:10 extra", std::nullopt},
      {"20-04-30 13:05:10", std::nullopt},
      {"2020-04-30 -1:05:10", std::nullopt},
      {"2020-04-30 13:05:10.", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make empty and padded texts visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(SecondsSinceYearOne(c.text), c.seconds);
  }
}

}  // namespace
}  // namespace ra::game
