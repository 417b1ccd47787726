#pragma once
// The device key/value store: the player's saved progress, int and string values by key, kept
// in one SQLite file per data folder (`<datadir>/prefs.sqlite`).
//
// Guarantees:
// - A key holds one value, either an int or a string. Setting a value of the other type
//   replaces it. GetInt of a string key (and GetString of an int key) returns the default and
//   holds the key (see GetInt): a value the game cannot read is never overwritten by it.
// - Changes are written together by Save(), which the engine calls at the end of every frame:
//   one transaction for everything changed since the last Save, a key written once whatever
//   the number of changes, appended to a write-ahead log without waiting for the disk
//   (synchronous=NORMAL; tens of microseconds where a commit per change with synchronous=FULL
//   cost milliseconds each). A process killed at any moment keeps every frame that ended
//   before and all or nothing of the frame in progress, so what one frame changes together (a
//   purchase's price and part, the first-run defaults) is never cut apart. Only a power cut
//   can take the last transactions.
// - A Save the file refuses (a full disk) keeps the changes, says so once, and the next Save
//   writes them all together: nothing is half saved, and nothing is lost while the game runs.
//   Close() saves, and says what it could not.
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
  // Sets every value; like every change before the next Save, they are saved together.
  static void SetInts(const std::vector<std::pair<std::string, int>>& values);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  // The type of the value a key holds; empty when the key is unset.
  static std::optional<PrefType> TypeOf(std::string_view key);
  static void DeleteKey(std::string_view key);
  // Every key, held ones included: the developer reset.
  static void DeleteAll();
  // Writes every change since the last Save in one transaction; false when the file refused
  // them (they stay pending for the next Save). True at once when nothing changed or no file
  // is open.
  static bool Save();
  // Every key with its value as text (ints in decimal), sorted by key bytes.
  static std::vector<std::pair<std::string, std::string>> All();
};

}  // namespace ra
