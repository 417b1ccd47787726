/*
 * Keeps one log sink for the whole program and hands it each message; it starts as standard output
 * until SetSink swaps it.
 */
#include "platform/engine/Debug.h"

#include <cstdio>
#include <utility>

namespace ra {

namespace {
Debug::Sink& CurrentSink() {
  static Debug::Sink sink = &Debug::StdoutSink;
  return sink;
}
}  // namespace

Debug::Sink Debug::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

void Debug::StdoutSink(LogType type, std::string_view message) {
  const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
  // The length is passed explicitly because a string_view need not end in a null character.
  std::fprintf(stdout, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
  std::fflush(stdout);
}

void Debug::Write(LogType type, std::string_view message) {
  if (auto& sink = CurrentSink()) sink(type, message);
}

}  // namespace ra
