/*
 * Replaces the debug log's sink with one that stores each message as a Line, which the query
 * methods then search in order of arrival. Lines pile up until Clear, so checks made after it see
 * only later messages.
 */
#include "support/LogCapture.h"

#include <algorithm>

namespace ra::test {

LogCapture::LogCapture() {
  previous_ = Debug::SetSink([this](LogType t, std::string_view m) {
    lines_.push_back({t, std::string(m)});
  });
}

// Hands back the sink that SetSink returned in the constructor, so nested captures must end in
// reverse order.
LogCapture::~LogCapture() { Debug::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.text.find(fragment) != std::string::npos;
  });
}

bool LogCapture::HasErrors() const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [](const Line& l) { return l.type == LogType::Error; });
}

}  // namespace ra::test
