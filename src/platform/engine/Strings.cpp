/*
 * Parses a decimal integer, succeeding only if all the text is used: "12a" fails.
 */
#include "platform/engine/Strings.h"

namespace ra {

bool ParseInt(std::string_view text, long long& out) {
  // from_chars accepts a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

}  // namespace ra
