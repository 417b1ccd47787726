#pragma once
// The device key/value store: the player's saved progress, int and string values by key, kept
// in one SQLite file per data folder (`<datadir>/prefs.sqlite`).
//
// Guarantees:
// - A key holds one value, either an int or a string. Setting a value of the other type
//   replaces it. GetInt of a string key (and GetString of an int key) returns the default.
// - Every write is durable when the call returns: each Set/Delete is its own committed
//   transaction with synchronous=FULL, so a process killed right after loses nothing. Save()
//   exists for callers that want to say so explicitly; it has nothing left to do.
// - A damaged or unreadable file (not a database, failing the quick check, a layout that is
//   not ours) is moved aside to `prefs.sqlite.damaged-<UTC time>` and kept, an error naming
//   both paths is logged, and a fresh file is opened: the game starts as on a fresh device.
//   A file that is merely busy (another process holds its lock) is never moved aside.
// - Without an open file (before Open, after Close, or when the file could not be opened)
//   Get returns defaults for unset keys and Set keeps values in memory for the rest of the
//   run, so tests and tools work without a file. Open and Close drop those values: what Open
//   loads is exactly the file's contents.
//
// Values are read from an in-memory copy loaded at Open, so reads never touch the disk.
// Main thread only, like the rest of the engine. Do not fork with a file open.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ra {

enum class PrefType { Int, String };

class PlayerPrefs {
 public:
  // Opens (creating if needed) the store at `file`, closing any store open before. Returns
  // true when a file backs the store afterwards, including the fresh file that replaces a
  // damaged one; false when the store could not be opened (the reason is logged) and values
  // live in memory only. The folder must exist.
  static bool Open(const std::filesystem::path& file);
  static void Close();
  static bool isOpen();
  // The file behind the store; empty when none is open.
  static const std::filesystem::path& file();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  // The type of the value a key holds; empty when the key is unset.
  static std::optional<PrefType> TypeOf(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Every write is already durable; kept so that game code can state its intent.
  static void Save() {}
  // Every key with its value as text (ints in decimal), sorted by key bytes.
  static std::vector<std::pair<std::string, std::string>> All();
};

}  // namespace ra
