#pragma once
// Text helpers for log lines and labels. Str() concatenates its arguments; floats print in
// their shortest round-trip form (0.5, 120, 1e-05), integers and strings as they are.

#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace ra {

inline void AppendTo(std::string& out, std::string_view s) { out.append(s); }
inline void AppendTo(std::string& out, const char* s) { out.append(s); }
inline void AppendTo(std::string& out, const std::string& s) { out.append(s); }
inline void AppendTo(std::string& out, char c) { out.push_back(c); }
inline void AppendTo(std::string& out, bool b) { out.append(b ? "True" : "False"); }
template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
void AppendTo(std::string& out, T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

template <class... Args>
std::string Str(const Args&... args) {
  std::string out;
  (AppendTo(out, args), ...);
  return out;
}

// Whole-string integer parse; false on anything but an optional sign and digits.
bool ParseInt(std::string_view text, long long& out);

}  // namespace ra
