/*
 * Turns a date and a time of day into one count of seconds, or nothing if any piece fails its
 * check. The text is cut into two words, each word into digit groups, and only after the ranges
 * are checked does DaysSinceYearOne do the calendar arithmetic, which relies on those checks.
 */
#include "game/state/ServiceDateTime.h"

#include <cctype>
#include <string>
#include <vector>

namespace ra::game {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Empty pieces are kept, so "2020--1" gives "2020", "" and "1", and Number then refuses the empty
// one. The loop runs one step past the end to push the last piece.
std::vector<std::string_view> SplitOn(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// A run of 1..maxDigits decimal digits.
bool Number(std::string_view s, std::size_t minDigits, std::size_t maxDigits, int& out) {
  // The length limit also prevents overflow: the longest run asked for here is 7 digits, which
  // fits an int.
  if (s.size() < minDigits || s.size() > maxDigits) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to y-m-d (Howard Hinnant's days-from-civil, shifted to year one).
long long DaysSinceYearOne(int y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before. For 0001-01-01 y becomes 0, the day of the year is 306, and taking off the
  // shift of 306 gives 0.
  y -= m <= 2;
  const long long era = y / 400;  // y >= 0 here, so plain division is floor
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  constexpr long long kEpochShift = 719468 - 719162;  // 0000-03-01 to 0001-01-01
  return era * 146097 + doe - kEpochShift;
}

}  // namespace

std::optional<long long> SecondsSinceYearOne(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < text.size();) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  if (words.size() != 2) return std::nullopt;

  const auto date = SplitOn(words[0], '-');
  int year, month, day;
  if (date.size() != 3 || !Number(date[0], 4, 4, year) || !Number(date[1], 1, 2, month) ||
      !Number(date[2], 1, 2, day))
    return std::nullopt;
  // The month must be tested before DaysInMonth, which uses it as an array index.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;

  std::string_view clock = words[1];
  // The fraction is checked and cut off before the clock is split, so "13:05.5" is refused: only
  // two groups remain.
  if (auto dot = clock.find('.'); dot != std::string_view::npos) {
    int fraction;  // digits only; dropped by the truncation to whole seconds
    if (!Number(clock.substr(dot + 1), 1, 7, fraction)) return std::nullopt;
    clock = clock.substr(0, dot);
    if (SplitOn(clock, ':').size() != 3) return std::nullopt;  // a fraction needs seconds
  }
  const auto parts = SplitOn(clock, ':');
  int hour, minute, second = 0;
  if (parts.size() < 2 || parts.size() > 3 || !Number(parts[0], 1, 2, hour) ||
      !Number(parts[1], 2, 2, minute) || (parts.size() == 3 && !Number(parts[2], 2, 2, second)))
    return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  // The day count is a long long, so the product is not limited to int: 2020-04-30 is day 737544,
  // and with 13:05:10 (47110 seconds) the result is 63723848710.
  return DaysSinceYearOne(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace ra::game
