/*
 * Runs the prepared statements on one SQLite file, through a single writing connection and a pool
 * of read-only ones. Transact() locks the writer and Read() borrows an idle reader; both pass it
 * to Run(), which wraps the work in a transaction and gives it a Session on that connection. The
 * constructor must migrate before it prepares anything, because statements compile only against
 * existing tables. Notify() stays outside the database and calls the installed listener on the
 * caller's thread.
 */
#include "SqliteStore.h"

#include <cassert>
#include <cstdio>
#include <stdexcept>

namespace ra::services {

class SqliteStore::Connection {
 public:
  Connection(const std::string& path, bool readOnly) : path_(path) {
    // NOMUTEX turns off SQLite's own locking of the handle, so one thread at a time may use a
    // connection. The writer's mutex and the lending of readers keep that rule.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      // A failed open can still leave a handle, and the destructor does not run when a constructor
      // throws, so it is closed here, after its message is copied.
      sqlite3_close(db_);
      throw std::runtime_error("sqlite: cannot open \"" + path + "\": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~Connection() {
    // Statements go before the handle, since sqlite3_close() refuses while any remain. Finalizing
    // a null entry does nothing, so a Prepare() that stopped halfway cleans up too.
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw std::runtime_error("sqlite \"" + path_ + "\": " + why);
    }
  }

  void Prepare() {
    for (std::size_t i = 0; i < statements_.size(); ++i) {
      const std::string_view sql = Schema::Sql(static_cast<Stmt>(i));
      if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                             SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK)
        throw std::runtime_error("sqlite: cannot prepare " +
                                 std::string(Schema::Name(static_cast<Stmt>(i))) + ": " +
                                 sqlite3_errmsg(db_));
    }
  }

  void Migrate() {
    // IMMEDIATE takes the write lock before the version is read, so two processes starting
    // together cannot both apply the same migration.
    Exec("BEGIN IMMEDIATE");
    try {
      Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      int current = 0;
      sqlite3_exec(
          db_, "SELECT COALESCE(MAX(version), 0) FROM schema_version",
          [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::stoi(values[0]) : 0;
            return 0;
          },
          &current, nullptr);
      for (const Migration& m : Schema::Migrations()) {
        // With version 3 recorded, 1 to 3 are skipped and 4 runs. All pending migrations share one
        // transaction, so a failure leaves the file at its old version.
        if (m.version <= current) continue;
        std::string sql(m.sql);
        for (auto at = sql.find("{serial}"); at != std::string::npos; at = sql.find("{serial}"))
          sql.replace(at, 8, "INTEGER PRIMARY KEY");
        Exec(sql);
        Exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(m.version) + ")");
      }
      Exec("COMMIT");
    } catch (...) {
      // Called directly rather than through Exec(), so a failing rollback cannot throw and replace
      // the original error.
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  sqlite3* db() const { return db_; }
  sqlite3_stmt* statement(Stmt s) const { return statements_[static_cast<std::size_t>(s)]; }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Stmt::kCount)> statements_{};
};

class SqliteStore::Session : public StoreSession {
 public:
  explicit Session(Connection& connection) : connection_(connection) {}

  Rows Exec(Stmt statement, std::initializer_list<std::string_view> params) override {
    sqlite3_stmt* s = connection_.statement(statement);
    sqlite3_reset(s);
    // A reset keeps the old bindings. Clearing them makes a parameter not passed this time read as
    // NULL instead of the previous call's value.
    sqlite3_clear_bindings(s);
    int index = 1;
    for (std::string_view p : params) {
      char name[16];
      // Parameters are bound by name because SQLite numbers them by first appearance: in a
      // statement that mentions $2 before $1, $2 has slot 1. Slot 0 means the statement does not
      // use that name, and the value is skipped.
      std::snprintf(name, sizeof name, "$%d", index++);
      const int slot = sqlite3_bind_parameter_index(s, name);
      if (slot > 0)
        sqlite3_bind_text(s, slot, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT);
    }
    Rows rows;
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // The message is copied before the reset, which ends the failed statement ahead of the
        // rollback in Run().
        const std::string why = sqlite3_errmsg(connection_.db());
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
  Connection& connection_;
};

SqliteStore::SqliteStore(const std::string& path, int readers) : path_(path) {
  writer_ = std::make_unique<Connection>(path, false);
  // The journal mode cannot switch to WAL inside a transaction, so this comes before Migrate()
  // begins one.
  writer_->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  writer_->Migrate();
  writer_->Prepare();
  // Readers open after the migration, so they find the tables their statements name.
  for (int i = 0; i < readers; ++i) {
    idleReaders_.push_back(std::make_unique<Connection>(path, true));
    idleReaders_.back()->Prepare();
  }
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::Run(Connection& connection, const char* begin,
                      const std::function<void(StoreSession&)>& work) {
  connection.Exec(begin);
  try {
    Session session(connection);
    work(session);
    // COMMIT stands inside the try, so a commit that fails is rolled back as well and the
    // connection is not left in an open transaction.
    connection.Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(connection.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStore::Transact(const std::function<void(StoreSession&)>& work) {
  std::lock_guard lock(writerMutex_);
  // Taking the write lock up front puts any wait for another process before the work, not in the
  // middle of it. The work must not call Transact() again: the mutex is not recursive.
  Run(*writer_, "BEGIN IMMEDIATE", work);
}

void SqliteStore::Read(const std::function<void(StoreSession&)>& work) {
  std::unique_ptr<Connection> reader;
  {
    std::unique_lock lock(readersMutex_);
    // Waits while all readers are lent out, so the pool needs at least one.
    readerFree_.wait(lock, [&] { return !idleReaders_.empty(); });
    reader = std::move(idleReaders_.back());
    idleReaders_.pop_back();
  }
  // Returns the reader whether the work ends normally or throws. It notifies after unlocking, so
  // the woken thread does not run straight into a held mutex.
  struct GiveBack {
    SqliteStore& store;
    std::unique_ptr<Connection>& reader;
    ~GiveBack() {
      {
        std::lock_guard lock(store.readersMutex_);
        store.idleReaders_.push_back(std::move(reader));
      }
      store.readerFree_.notify_one();
    }
  } giveBack{*this, reader};
  Run(*reader, "BEGIN", work);
}

void SqliteStore::Notify(const std::string& payload) {
  // Shared locking lets several threads deliver at once, so the listener must bear concurrent
  // calls. It must not call Listen() or StopListening() itself, as they would wait for this lock.
  std::shared_lock lock(listenerMutex_);
  if (listener_) listener_(payload);
}

void SqliteStore::Listen(std::function<void(const std::string& payload)> listener) {
  std::unique_lock lock(listenerMutex_);
  assert(!listener_ && "a second listener on the store: stop the first one before");
  listener_ = std::move(listener);
}

void SqliteStore::StopListening() {
  std::unique_lock lock(listenerMutex_);
  listener_ = nullptr;
}

}  // namespace ra::services
