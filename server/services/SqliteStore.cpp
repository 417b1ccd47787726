#include "SqliteStore.h"

#include <stdexcept>

namespace ra::services {

class SqliteStore::Session : public StoreSession {
 public:
  explicit Session(SqliteStore& store) : store_(store) {}

  Rows Exec(Stmt statement, std::initializer_list<std::string_view> params) override {
    sqlite3_stmt* s = store_.statements_[static_cast<std::size_t>(statement)];
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    int index = 1;
    for (std::string_view p : params) {
      const std::string name = "$" + std::to_string(index++);
      const int slot = sqlite3_bind_parameter_index(s, name.c_str());
      if (slot > 0)
        sqlite3_bind_text(s, slot, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    }
    Rows rows;
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        const std::string why = sqlite3_errmsg(store_.db_);
        sqlite3_reset(s);
        throw std::runtime_error("sqlite: " + std::string(Schema::Name(statement)) + ": " + why);
      }
      Row row;
      const int columns = sqlite3_column_count(s);
      for (int c = 0; c < columns; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        row.emplace_back(
            text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, c))) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(s);
    return rows;
  }

 private:
  SqliteStore& store_;
};

SqliteStore::SqliteStore(const std::string& path) : path_(path) {
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("sqlite: cannot open \"" + path + "\": " + why);
  }
  try {
    ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=5000");
    Migrate();
    for (std::size_t i = 0; i < statements_.size(); ++i) {
      const std::string_view sql = Schema::Sql(static_cast<Stmt>(i));
      if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                             SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK)
        throw std::runtime_error("sqlite: cannot prepare " +
                                 std::string(Schema::Name(static_cast<Stmt>(i))) + ": " +
                                 sqlite3_errmsg(db_));
    }
  } catch (...) {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
    throw;
  }
}

SqliteStore::~SqliteStore() {
  for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
  sqlite3_close(db_);
}

void SqliteStore::ExecScript(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite \"" + path_ + "\": " + why);
  }
}

void SqliteStore::Migrate() {
  ExecScript("BEGIN IMMEDIATE");
  try {
    ExecScript("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    int current = 0;
    sqlite3_exec(
        db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version",
        [](void* out, int, char** values, char**) {
          *static_cast<int*>(out) = values[0] ? std::stoi(values[0]) : 0;
          return 0;
        },
        &current, nullptr);
    for (const Migration& m : Schema::Migrations()) {
      if (m.version <= current) continue;
      std::string sql(m.sql);
      for (auto at = sql.find("{serial}"); at != std::string::npos; at = sql.find("{serial}"))
        sql.replace(at, 8, "INTEGER PRIMARY KEY");
      ExecScript(sql);
      ExecScript("INSERT INTO schema_version (version) VALUES (" + std::to_string(m.version) + ")");
    }
    ExecScript("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStore::Transact(const std::function<void(StoreSession&)>& work) {
  std::lock_guard lock(mutex_);
  ExecScript("BEGIN IMMEDIATE");
  try {
    Session session(*this);
    work(session);
    ExecScript("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStore::Notify(const std::string& payload) {
  std::function<void(const std::string&)> listener;
  {
    std::lock_guard lock(listenerMutex_);
    listener = listener_;
  }
  if (listener) listener(payload);
}

void SqliteStore::Listen(std::function<void(const std::string& payload)> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

}  // namespace ra::services
