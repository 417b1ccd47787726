#pragma once
// The device key/value store: the player's saved progress, int and string values by key, kept
// in one SQLite file per data folder (`<datadir>/prefs.sqlite`).
//
// Guarantees:
// - A key holds one value, either an int or a string. Setting a value of the other type
//   replaces it. GetInt of a string key (and GetString of an int key) returns the default and
//   holds the key (see GetInt): a value the game cannot read is never overwritten by it.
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

#include <climits>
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

  // The value of an int key, or `defaultValue` when the key is unset. A saved value the caller
  // cannot use (text, or outside min..max, which may be beyond an int: the file holds 64 bits)
  // also answers `defaultValue`, is logged naming the key and the file, and holds the key: the
  // file keeps that value for the player to mend, and Set/Delete of the key last for this run
  // only (said once). GetString does the same for a number.
  static int GetInt(std::string_view key, int defaultValue = 0, int min = INT_MIN,
                    int max = INT_MAX);
  static void SetInt(std::string_view key, int value);
  // Sets every value in one transaction: a process killed during the call leaves either all of
  // them saved or none.
  static void SetInts(const std::vector<std::pair<std::string, int>>& values);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  // The type of the value a key holds; empty when the key is unset.
  static std::optional<PrefType> TypeOf(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Every key, held ones included: the developer reset.
  static void DeleteAll();
  // Every write is already durable; kept so that game code can state its intent.
  static void Save() {}
  // Every key with its value as text (ints in decimal), sorted by key bytes.
  static std::vector<std::pair<std::string, std::string>> All();
};

}  // namespace ra
