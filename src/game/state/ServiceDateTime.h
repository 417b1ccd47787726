#pragma once
// Reading the time service's date and time: "2020-04-30 13:05:10" (the date, a space, the
// time of day) as whole seconds since 0001-01-01 00:00:00 on the proleptic Gregorian calendar.
// That count is the calendar's 100-nanosecond tick count divided by 10,000,000 and truncated,
// so fractions of a second are dropped.

#include <optional>
#include <string_view>

namespace ra::game {

// Accepts the date as year-month-day (4-digit year, 1- or 2-digit month and day) and the time
// as H:mm, H:mm:ss or H:mm:ss.fraction, separated by spaces and with surrounding white space
// allowed. Nothing for any other text or an impossible date or time (2021-02-29, 24:00).
std::optional<long long> SecondsSinceYearOne(std::string_view dateAndTime);

}  // namespace ra::game
