#include "platform/engine/PlayerPrefs.h"

#include <sqlite3.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <variant>

#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"

namespace ra {

namespace {

namespace fs = std::filesystem;

// Our files carry this id and schema version in their header; a database without them is
// someone else's and is not read as progress.
constexpr int kApplicationId = 0x52415046;  // "RAPF"
constexpr int kSchemaVersion = 1;
// A `prefs` command or a second game on the same profile holds the lock for milliseconds;
// waiting this long tells "busy" from "stuck" without moving a good file aside.
constexpr int kBusyTimeoutMs = 2000;
// Compared verbatim with the schema stored in the file, so it must never be reformatted:
// a changed layout needs a new kSchemaVersion and a migration.
constexpr std::string_view kTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL, "
    "CHECK ((type = 'int' AND typeof(value) = 'integer') OR "
    "(type = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID";

struct DbClose {
  // close_v2 waits for outstanding statements, so members may be destroyed in any order.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Ints as the file holds them: 64 bits, so a value no int can hold is seen as such instead of
// being cut to its low 32 bits.
using Value = std::variant<long long, std::string>;

struct Store {
  fs::path file;
  Db db;
  Stmt upsert, remove, removeAll;
  std::map<std::string, Value, std::less<>> values;
  // Changes not yet in the file, by key: the value to write, or none for a removal. A key
  // changed many times before a Save is written once, with its last value.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  bool pendingDeleteAll = false;  // the developer reset, before `pending`
  bool saveFailing = false;       // the last Save failed and said so
  // Keys whose saved value the game could not use: the file keeps that value, and changes to
  // these keys last for this run only. Mapped to whether that was said yet.
  std::map<std::string, bool, std::less<>> held;
};

Store& Current() {
  static Store store;
  return store;
}

enum class Verdict { Ok, Damaged, Unavailable };
struct Attempt {
  Verdict verdict;
  std::string reason;  // completes "<file> ..." in a log line
};

// Corruption and "not a database" mean the bytes are bad; anything else (busy, I/O, full
// disk, out of memory) may pass and must not cost the player a good file.
Attempt Failure(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB) return {Verdict::Damaged, "is not a database"};
  if (primary == SQLITE_CORRUPT)
    return {Verdict::Damaged, Str("is corrupt (", sqlite3_errmsg(db), ")")};
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    return {Verdict::Unavailable, "is locked by another process"};
  return {Verdict::Unavailable, Str("could not be read (", sqlite3_errmsg(db), ")")};
}

// Runs a statement without parameters, calling `row` for each result row.
int ForEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) row(raw);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : "";
}

int Prepare(sqlite3* db, const char* sql, Stmt& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Opens `file` into `store`, creating our schema in a new or empty database, and checks that
// an existing one is an intact file of ours. On failure `store` is left empty.
Attempt TryOpen(const fs::path& file, Store& store) {
  store = Store{};
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    // Something sits at the path that can never be opened (a folder, a file without
    // permissions): unreadable, so moved aside. Other causes (a missing folder, no file
    // handles left) say nothing about the file.
    std::error_code ec;
    const int err = raw ? sqlite3_system_errno(raw) : 0;
    const bool unreadable = fs::exists(fs::symlink_status(file, ec)) &&
                            (err == EACCES || err == EPERM || err == EISDIR);
    return {unreadable ? Verdict::Damaged : Verdict::Unavailable,
            Str("could not be opened (", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), ")")};
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // The first read also rolls back a journal left by a killed process.
  std::string check;
  rc = ForEachRow(raw, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { check = ColumnText(s, 0); });
  if (rc != SQLITE_OK) return Failure(raw, rc);
  if (check != "ok") {
    // The report heads its first problem with "*** in database main ***" and a line break;
    // the log wants the problem itself, on one line.
    if (const auto nl = check.rfind('\n'); nl != std::string::npos) check.erase(0, nl + 1);
    return {Verdict::Damaged, Str("fails its integrity check (", check, ")")};
  }

  int applicationId = 0, version = 0;
  std::vector<std::string> schema;
  rc = ForEachRow(raw, "PRAGMA application_id",
                  [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK)
    rc = ForEachRow(raw, "PRAGMA user_version",
                    [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  if (rc == SQLITE_OK)
    rc = ForEachRow(raw, "SELECT type || ' ' || name || ' ' || sql FROM sqlite_schema",
                    [&](sqlite3_stmt* s) { schema.push_back(ColumnText(s, 0)); });
  if (rc != SQLITE_OK) return Failure(raw, rc);

  if (schema.empty() && applicationId == 0 && version == 0) {
    // New file (SQLite reads a zero-byte file as an empty database too): nothing to lose.
    const std::string create =
        Str("BEGIN IMMEDIATE; PRAGMA application_id = ", kApplicationId,
            "; PRAGMA user_version = ", kSchemaVersion, "; ", kTableSql, "; COMMIT;");
    rc = sqlite3_exec(raw, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(raw, rc);
  } else if (applicationId != kApplicationId) {
    return {Verdict::Damaged, "is not a robot-arena progress file"};
  } else if (version != kSchemaVersion || schema.size() != 1 ||
             schema[0] != Str("table prefs ", kTableSql)) {
    return {Verdict::Damaged, Str("has an unknown layout (schema version ", version, ")")};
  }

  // Only now that the file is known to be ours: write-ahead logging with synchronous=NORMAL: a
  // commit is one append to the log, without waiting for the disk. A killed process loses no
  // committed transaction (the log is in the page cache and replayed on the next open); only a
  // power cut can take the last few.
  std::string mode;
  rc = ForEachRow(raw, "PRAGMA journal_mode = WAL",
                  [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Failure(raw, rc);
  if (mode != "wal")
    Debug::LogWarning(Str("PlayerPrefs: ", file.string(), " cannot use a write-ahead log here (",
                          mode, " journal instead); saving costs more but stays safe"));
  std::map<std::string, Value, std::less<>> values;
  rc = ForEachRow(raw, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* s) {
    if (ColumnText(s, 1) == "int")
      values.emplace(ColumnText(s, 0), static_cast<long long>(sqlite3_column_int64(s, 2)));
    else
      values.emplace(ColumnText(s, 0), ColumnText(s, 2));
  });
  if (rc == SQLITE_OK)
    rc = Prepare(raw,
                 "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                 store.upsert);
  if (rc == SQLITE_OK) rc = Prepare(raw, "DELETE FROM prefs WHERE key = ?1", store.remove);
  if (rc == SQLITE_OK) rc = Prepare(raw, "DELETE FROM prefs", store.removeAll);
  if (rc != SQLITE_OK) {
    Attempt failure = Failure(raw, rc);
    store = Store{};
    return failure;
  }
  // A frame's Save never waits for a lock another process holds: its changes stay pending and
  // the next frame tries again.
  sqlite3_busy_timeout(raw, 0);
  store.file = file;
  store.db = std::move(db);
  store.values = std::move(values);
  return {Verdict::Ok, ""};
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

// Renames `file` to a name no earlier damaged copy holds; never overwrites one. Its write-ahead
// log goes with it (it belongs to those bytes, and a fresh file must never replay it); the
// shared-memory index is rebuilt from the log, so it is dropped.
fs::path MoveAside(const fs::path& file, std::error_code& ec) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  fs::path dest = base;
  for (int n = 2; fs::exists(fs::symlink_status(dest, ec)); ++n) dest = Str(base, "-", n);
  fs::rename(file, dest, ec);
  if (ec) return dest;
  std::error_code ignored;
  const fs::path wal = file.string() + "-wal";
  if (fs::exists(fs::symlink_status(wal, ignored))) fs::rename(wal, dest.string() + "-wal", ec);
  fs::remove(file.string() + "-shm", ignored);
  return dest;
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // An empty view may have a null data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
}

// Steps a write statement and resets it; false when it failed.
bool Step(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc == SQLITE_DONE;
}

// Writes every pending change in one transaction. On failure nothing of it is in the file and
// the changes stay pending; the SQLite error is returned.
std::optional<std::string> Commit(Store& store) {
  sqlite3* db = store.db.get();
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && store.pendingDeleteAll) ok = Step(store.removeAll.get());
  for (auto it = store.pending.begin(); ok && it != store.pending.end(); ++it) {
    const auto& [key, value] = *it;
    sqlite3_stmt* s = value ? store.upsert.get() : store.remove.get();
    BindText(s, 1, key);
    if (const long long* i = value ? std::get_if<long long>(&*value) : nullptr) {
      BindText(s, 2, "int");
      sqlite3_bind_int64(s, 3, *i);
    } else if (value) {
      BindText(s, 2, "string");
      BindText(s, 3, std::get<std::string>(*value));
    }
    ok = Step(s);
  }
  if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) return std::nullopt;
  std::string error = sqlite3_errmsg(db);
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return error;
}

// True when `key` must not reach the file: its saved value was unusable and stays for mending.
// Says so once per key.
bool Held(std::string_view key) {
  Store& store = Current();
  auto it = store.held.find(key);
  if (it == store.held.end()) return false;
  if (!it->second)
    Debug::LogError(Str("PlayerPrefs: \"", key, "\" is not saved this run, so that ",
                        store.file.string(), " keeps the value it holds for mending"));
  it->second = true;
  return true;
}

void Write(std::string_view key, std::optional<Value> value) {
  Store& store = Current();
  if (store.db && !Held(key)) store.pending.insert_or_assign(std::string(key), value);
  if (value)
    store.values.insert_or_assign(std::string(key), std::move(*value));
  else if (auto it = store.values.find(key); it != store.values.end())
    store.values.erase(it);
}

const Value* Find(std::string_view key) {
  auto& values = Current().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : &it->second;
}

// A saved value a reader cannot use (the wrong type, or outside the range it takes): said once
// per key, and the key is held so that the game's later writes cannot replace what the player
// may want back. The game plays on with the reader's fallback.
void Unusable(std::string_view key, const Value& value, std::string_view wanted,
              std::string_view fallback) {
  Store& store = Current();
  if (store.held.count(key)) return;
  store.held.emplace(std::string(key), false);
  std::string shown;
  if (const long long* i = std::get_if<long long>(&value)) {
    shown = Str(*i);
  } else {
    // Cut, so that a long text cannot flood the log.
    constexpr std::size_t kLongest = 40;
    const std::string& text = std::get<std::string>(value);
    shown = text.size() > kLongest ? Str("the text \"", text.substr(0, kLongest - 3), "...\"")
                                   : Str("the text \"", text, "\"");
  }
  Debug::LogError(Str("PlayerPrefs: saved \"", key, "\"",
                      store.file.empty() ? "" : Str(" in ", store.file.string()), " holds ", shown,
                      ", but the game reads it as ", wanted, "; playing with ", fallback,
                      " and leaving the saved value as it is (mend it with robot-arena prefs "
                      "--set)"));
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& file) {
  Close();
  Store& store = Current();
  const Attempt first = TryOpen(file, store);
  if (first.verdict == Verdict::Ok) return true;
  const std::string name = file.string();
  if (first.verdict == Verdict::Unavailable) {
    Debug::LogError(Str("PlayerPrefs: saved progress ", name, " ", first.reason,
                        "; playing without saving progress this run"));
    return false;
  }
  std::error_code ec;
  const fs::path moved = MoveAside(file, ec);
  if (ec) {
    Debug::LogError(Str("PlayerPrefs: saved progress ", name, " ", first.reason,
                        " and could not be moved aside (", ec.message(),
                        "); playing without saving progress this run. Move the file away to "
                        "start fresh."));
    return false;
  }
  const Attempt fresh = TryOpen(file, store);
  if (fresh.verdict != Verdict::Ok) {
    Debug::LogError(Str("PlayerPrefs: saved progress ", name, " ", first.reason, "; moved it to ",
                        moved.string(), " but the new file ", fresh.reason,
                        "; playing without saving progress this run"));
    return false;
  }
  Debug::LogError(Str("PlayerPrefs: saved progress ", name, " ", first.reason, "; moved it to ",
                      moved.string(), " (kept) and started fresh progress, as on a new device"));
  return true;
}

void PlayerPrefs::Close() {
  Store& store = Current();
  if (store.db) sqlite3_busy_timeout(store.db.get(), kBusyTimeoutMs);  // the last chance
  if (store.db && !Save())
    Debug::LogError(Str("PlayerPrefs: ", store.pending.size() + store.pendingDeleteAll,
                        " changes could not be saved to ", store.file.string(),
                        " before it was closed; they are lost (free some disk space)"));
  store = Store{};
}

bool PlayerPrefs::Save() {
  Store& store = Current();
  if (!store.db || (store.pending.empty() && !store.pendingDeleteAll)) return true;
  const std::optional<std::string> error = Commit(store);
  if (error) {
    if (!store.saveFailing)
      Debug::LogError(Str("PlayerPrefs: could not save progress to ", store.file.string(), " (",
                          *error,
                          "); the changes are kept and saved together as soon as the file takes "
                          "them (is the disk full?)"));
    store.saveFailing = true;
    return false;
  }
  if (store.saveFailing)
    Debug::Log(Str("PlayerPrefs: progress kept while ", store.file.string(),
                   " could not be written is saved now"));
  store.saveFailing = false;
  store.pending.clear();
  store.pendingDeleteAll = false;
  return true;
}

bool PlayerPrefs::isOpen() { return Current().db != nullptr; }

const fs::path& PlayerPrefs::file() { return Current().file; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue, int min, int max) {
  const Value* v = Find(key);
  if (!v) return defaultValue;
  const long long* i = std::get_if<long long>(v);
  if (i && *i >= min && *i <= max) return static_cast<int>(*i);
  Unusable(key, *v, Str("a whole number from ", min, " to ", max), Str(defaultValue));
  return defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Write(key, Value(static_cast<long long>(value)));
}

void PlayerPrefs::SetInts(const std::vector<std::pair<std::string, int>>& values) {
  for (const auto& [key, value] : values) SetInt(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  Unusable(key, *v, "text", Str("\"", defaultValue, "\""));
  return std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Write(key, Value(std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

std::optional<PrefType> PlayerPrefs::TypeOf(std::string_view key) {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return std::holds_alternative<long long>(*v) ? PrefType::Int : PrefType::String;
}

void PlayerPrefs::DeleteKey(std::string_view key) { Write(key, std::nullopt); }

void PlayerPrefs::DeleteAll() {
  Store& store = Current();
  // The developer reset: everything goes, a value kept for mending included.
  store.pending.clear();
  store.pendingDeleteAll = store.db != nullptr;
  store.values.clear();
  store.held.clear();
}

std::vector<std::pair<std::string, std::string>> PlayerPrefs::All() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [key, value] : Current().values) {
    if (const long long* i = std::get_if<long long>(&value))
      out.emplace_back(key, std::to_string(*i));
    else
      out.emplace_back(key, std::get<std::string>(value));
  }
  return out;
}

}  // namespace ra
