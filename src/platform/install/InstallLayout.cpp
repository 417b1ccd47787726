/*
 * Resolves the content and config paths afresh on each call: a non-empty environment variable wins
 * unchecked, otherwise the path hangs off the data folder found by walking up from the executable.
 */
#include "platform/install/InstallLayout.h"

#include <cstdlib>
#include <system_error>

namespace ra::install {

namespace {

constexpr int kLevelsUp = 2;  // bin/ of a prefix; src/ or server/rooms/ of a build folder

// Unset and empty variables both give an empty path, which callers take as "no override".
std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path ProgramDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return std::filesystem::current_path(ec);
}

std::filesystem::path DataDir() {
  const std::filesystem::path program = ProgramDir();
  std::filesystem::path dir = program;
  // The bound is inclusive, so three folders are tried: from build/x/server/rooms, that one, then
  // build/x/server, then build/x.
  for (int up = 0; up <= kLevelsUp; ++up, dir = dir.parent_path()) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir / "share" / "robot-arena", ec))
      return dir / "share" / "robot-arena";
  }
  // Assumes the program sits in bin/, so its parent is the prefix.
  return program.parent_path() / "share" / "robot-arena";
}

std::filesystem::path ContentDir() {
  const auto dir = FromEnvironment("RA_CONTENT_DIR");
  return dir.empty() ? DataDir() / "content" : dir;
}

std::filesystem::path ConfigFile() {
  const auto file = FromEnvironment("RA_CONFIG_FILE");
  return file.empty() ? DataDir() / "config" / "robot-arena.json" : file;
}

}  // namespace ra::install
