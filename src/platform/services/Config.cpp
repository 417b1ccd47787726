/*
 * Holds one JSON document for the whole process and answers typed questions about it by dotted
 * path. A getter goes through Lookup, which has Find walk the document, loading the installed file
 * on first use, and then tests the type of what was found. A missing or unsuitable value is
 * reported through ReportOnce and the getter falls back to its default. Load replaces the document
 * and Set edits it in place; nothing here locks.
 */
#include "platform/services/Config.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/content/JsonFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"

namespace ra {

namespace {

struct Settings {
  std::filesystem::path file;
  nlohmann::json doc = nlohmann::json::object();
  // Means that a load was tried, not that it worked, so a missing file is not opened again by
  // every getter.
  bool loaded = false;
  // The transparent comparison lets a string_view be looked up without building a string.
  std::set<std::string, std::less<>> reported;  // fields already complained about
};

Settings& settings() {
  static Settings s;
  return s;
}

std::string FileName() { return settings().file.string(); }

// The value at a dotted path, or null when some step of it is missing.
const nlohmann::json* Find(std::string_view path) {
  if (!settings().loaded) Config::Load(install::ConfigFile());
  const nlohmann::json* node = &settings().doc;
  // Takes one key per turn: "timeService.url" looks up "timeService", then "url" inside it. An
  // empty path yields the whole document.
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    // A path that leads through a number, string or array counts as missing.
    if (!node->is_object()) return nullptr;
    auto it = node->find(key);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

// Remembers the path alone, so a field is reported once whatever goes wrong with it, until Load
// clears the set.
void ReportOnce(std::string_view path, const std::string& message) {
  auto& reported = settings().reported;
  if (reported.count(path)) return;
  reported.emplace(path);
  Debug::LogError(message);
}

// Looks the setting up and checks its type with `accept`; reports and returns null otherwise.
template <class Accept, class Default>
const nlohmann::json* Lookup(std::string_view path, const char* kind, Accept accept,
                             const Default& defaultValue) {
  const nlohmann::json* value = Find(path);
  if (!value) {
    ReportOnce(path, Str(FileName(), ": no setting \"", path, "\"; add it (", kind,
                         "); using the default ", nlohmann::json(defaultValue).dump()));
    return nullptr;
  }
  // A JSON null in the file was found, so it ends here as a wrong type and not above as missing.
  if (!accept(*value)) {
    ReportOnce(path, Str(FileName(), ": setting \"", path, "\" must be ", kind, ", not ",
                         LoadContext::Describe(*value), "; using the default ",
                         nlohmann::json(defaultValue).dump()));
    return nullptr;
  }
  return value;
}

}  // namespace

bool Config::Load(const std::filesystem::path& file) {
  Settings& s = settings();
  // The state is reset before the file is read, so every failure below leaves empty settings
  // instead of the previous file's.
  s.file = file;
  s.doc = nlohmann::json::object();
  s.loaded = true;
  s.reported.clear();
  nlohmann::json doc;
  std::string error;
  switch (ReadJsonFile(file, file.string(), doc, error)) {
    case JsonFileStatus::Missing:
      // Only a missing file needs its message written here; a broken one arrives with the error
      // from ReadJsonFile.
      error = Str(file.string(), ": no such file");
      [[fallthrough]];
    case JsonFileStatus::Broken:
      Debug::LogError(Str(error,
                          "; pass --config with the path of robot-arena.json. Every setting uses "
                          "its default"));
      return false;
    case JsonFileStatus::Ok:
      break;
  }
  // Valid JSON such as [1, 2] is refused too, since paths start from an object's keys.
  if (!doc.is_object()) {
    Debug::LogError(Str(file.string(), ": the settings file must hold one JSON object, not ",
                        doc.type_name(), "; every setting uses its default"));
    return false;
  }
  s.doc = std::move(doc);
  return true;
}

const std::filesystem::path& Config::file() { return settings().file; }

void Config::Set(std::string_view path, const std::string& value) {
  // Loading comes first because a later getter would otherwise trigger the load and wipe out the
  // value set here.
  if (!settings().loaded) Load(install::ConfigFile());
  nlohmann::json* node = &settings().doc;
  while (true) {
    const auto dot = path.find('.');
    const std::string key(path.substr(0, dot));
    // A step that is not an object is replaced by one: setting "a.b" to "x" over {"a": 5} gives
    // {"a": {"b": "x"}}. Missing keys are created as null by the next line and become objects the
    // same way.
    if (!node->is_object()) *node = nlohmann::json::object();
    node = &(*node)[key];
    if (dot == std::string_view::npos) break;
    path = path.substr(dot + 1);
  }
  *node = value;
}

std::string Config::GetString(std::string_view path, std::string_view defaultValue) {
  auto* v = Lookup(
      path, "a string", [](const nlohmann::json& j) { return j.is_string(); },
      std::string(defaultValue));
  return v ? v->get<std::string>() : std::string(defaultValue);
}

int Config::GetInt(std::string_view path, int defaultValue) {
  auto* v = Lookup(
      path, "a whole number",
      [](const nlohmann::json& j) {
        // Unsigned values are tested first, because a huge one could turn negative if read as
        // signed. 3000000000 is refused as too large for an int, and 5.0 because it is not stored
        // as an integer.
        if (j.is_number_unsigned()) return j.get<unsigned long long>() <= INT32_MAX;
        if (j.is_number_integer()) {
          const long long n = j.get<long long>();
          return n >= INT32_MIN && n <= INT32_MAX;
        }
        return false;
      },
      defaultValue);
  return v ? v->get<int>() : defaultValue;
}

double Config::GetDouble(std::string_view path, double defaultValue) {
  // Whole numbers are accepted as well, so 5 in the file reads as 5.0.
  auto* v = Lookup(
      path, "a number", [](const nlohmann::json& j) { return j.is_number(); }, defaultValue);
  return v ? v->get<double>() : defaultValue;
}

bool Config::GetBool(std::string_view path, bool defaultValue) {
  auto* v = Lookup(
      path, "true or false", [](const nlohmann::json& j) { return j.is_boolean(); }, defaultValue);
  return v ? v->get<bool>() : defaultValue;
}

}  // namespace ra
