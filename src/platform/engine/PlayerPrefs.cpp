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

  rc = sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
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

// Renames `file` to a name no earlier damaged copy holds; never overwrites one. No journal is
// left to move: SQLite has replayed or discarded a hot journal by the time a file is judged.
fs::path MoveAside(const fs::path& file, std::error_code& ec) {
  const std::string base = file.string() + ".damaged-" + UtcStamp();
  fs::path dest = base;
  for (int n = 2; fs::exists(fs::symlink_status(dest, ec)); ++n) dest = Str(base, "-", n);
  fs::rename(file, dest, ec);
  return dest;
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // An empty view may have a null data pointer, which SQLite would bind as NULL.
  sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                      SQLITE_UTF8);
}

// Steps a write statement and resets it. A failed write keeps the in-memory value (the run
// goes on as the player expects) and says plainly that it is not saved.
void Run(sqlite3_stmt* s, std::string_view what) {
  Store& store = Current();
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE)
    Debug::LogError(Str("PlayerPrefs: could not save ", what, " to ", store.file.string(), " (",
                        sqlite3_errmsg(store.db.get()), "); the change lasts for this run only"));
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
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

void Write(std::string_view key, Value value) {
  Store& store = Current();
  if (store.db && !Held(key)) {
    sqlite3_stmt* s = store.upsert.get();
    BindText(s, 1, key);
    if (const long long* i = std::get_if<long long>(&value)) {
      BindText(s, 2, "int");
      sqlite3_bind_int64(s, 3, *i);
    } else {
      BindText(s, 2, "string");
      BindText(s, 3, std::get<std::string>(value));
    }
    Run(s, Str("key \"", key, "\""));
  }
  store.values.insert_or_assign(std::string(key), std::move(value));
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

void PlayerPrefs::Close() { Current() = Store{}; }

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
  Write(key, static_cast<long long>(value));
}

void PlayerPrefs::SetInts(const std::vector<std::pair<std::string, int>>& values) {
  Store& store = Current();
  auto failed = [&] {
    // The count goes in as text: GCC 12 at -O3 misreads the number's append as an overlapping
    // copy (-Wrestrict) and the release build fails.
    Debug::LogError(Str("PlayerPrefs: could not save ", std::to_string(values.size()),
                        " values to ", store.file.string(), " (", sqlite3_errmsg(store.db.get()),
                        "); the changes last for this run only"));
  };
  if (store.db &&
      sqlite3_exec(store.db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Written one by one they could be cut apart by a kill: all stay in memory instead.
    failed();
    for (const auto& [key, value] : values)
      store.values.insert_or_assign(key, static_cast<long long>(value));
    return;
  }
  for (const auto& [key, value] : values) SetInt(key, value);
  if (store.db && sqlite3_exec(store.db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    failed();
    sqlite3_exec(store.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Find(key);
  if (!v) return std::string(defaultValue);
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  Unusable(key, *v, "text", Str("\"", defaultValue, "\""));
  return std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Write(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

std::optional<PrefType> PlayerPrefs::TypeOf(std::string_view key) {
  const Value* v = Find(key);
  if (!v) return std::nullopt;
  return std::holds_alternative<long long>(*v) ? PrefType::Int : PrefType::String;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& store = Current();
  if (store.db && !Held(key)) {
    BindText(store.remove.get(), 1, key);
    Run(store.remove.get(), Str("the removal of key \"", key, "\""));
  }
  if (auto it = store.values.find(key); it != store.values.end()) store.values.erase(it);
}

void PlayerPrefs::DeleteAll() {
  Store& store = Current();
  // The developer reset: everything goes, a value kept for mending included.
  if (store.db) Run(store.removeAll.get(), "the removal of every key");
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
