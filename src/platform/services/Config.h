#pragma once
// The build's fixed settings (service addresses, ids, timeouts): config/robot-arena.json, or
// the file given with --config. Settings are read by dotted path, "timeService.url".
//
// A missing or broken file is logged naming the file (and where the JSON breaks); a missing
// setting or one of the wrong type is logged naming the file and the field, once per field.
// Either way the getter answers its default, so the game still starts. When nothing was loaded
// yet, the first getter loads the installed file (install::ConfigFile).
//
// Main thread only, like the debug log it writes to.

#include <filesystem>
#include <string>
#include <string_view>

namespace ra {

class Config {
 public:
  // Replaces the settings with `file`'s. False (and logged) when the file is missing or is not a
  // JSON object; the settings are then empty.
  static bool Load(const std::filesystem::path& file);
  // The file the settings came from; empty before the first load.
  static const std::filesystem::path& file();

  static std::string GetString(std::string_view path, std::string_view defaultValue);
  static int GetInt(std::string_view path, int defaultValue);
  static double GetDouble(std::string_view path, double defaultValue);
  static bool GetBool(std::string_view path, bool defaultValue);

  // Replaces one text setting for this run (a command-line flag over the file's value); the
  // file is not written. Loads the build's file first when nothing was loaded yet.
  static void Set(std::string_view path, const std::string& value);
};

}  // namespace ra
