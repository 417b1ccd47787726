#pragma once
// The debug log. Game components write their developer lines here verbatim; where the lines
// go is the sink's business: standard output in a headless run, a file with --log, a capture
// buffer in tests. Logging is main-thread only, like everything else that game code touches.

#include <functional>
#include <string>
#include <string_view>

namespace ra {

enum class LogType { Log, Warning, Error };

class Debug {
 public:
  using Sink = std::function<void(LogType, std::string_view)>;

  static void Log(std::string_view message) { Write(LogType::Log, message); }
  static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
  static void LogError(std::string_view message) { Write(LogType::Error, message); }

  // Replaces the sink; returns the previous one so a caller can restore it. An empty sink
  // drops every message.
  static Sink SetSink(Sink sink);
  // Writes each message as one line to standard output (errors and warnings too, prefixed
  // so they can be told apart).
  static void StdoutSink(LogType type, std::string_view message);

 private:
  static void Write(LogType type, std::string_view message);
};

}  // namespace ra
