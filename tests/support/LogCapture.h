#pragma once
// Captures the debug log for the lifetime of the object and restores the previous sink after.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Debug.h"

namespace ra::test {

class LogCapture {
 public:
  struct Line {
    LogType type;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  std::vector<std::string> texts() const;
  // Lines equal to `text`.
  int Count(std::string_view text) const;
  // True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  bool HasErrors() const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  Debug::Sink previous_;
};

}  // namespace ra::test
