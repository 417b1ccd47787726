/*
 * Runs the services' transactions on pooled PostgreSQL connections and relays notifications
 * between processes. Transact borrows a connection, wraps it in a transaction, lets the caller
 * work through a Session, commits, and puts the connection back. Notify borrows from the same
 * pool, while Listen has a connection and a thread of its own, so waiting for notifications takes
 * nothing from the pool. mutex_ guards only idle_, and a borrowed connection belongs to its
 * borrower until Release.
 */
#include "PostgresStore.h"

#include <cassert>
#include <pqxx/pqxx>
#include <stdexcept>

namespace ra::services {

namespace {

constexpr const char* kPushChannel = "ra_push";
constexpr const char* kNotifyStatement = "notify_push";

}  // namespace

// Lets the caller's work run prepared statements in the open transaction. It holds a reference to
// that transaction, so it must not be kept after the work returns.
class PostgresStore::Session : public StoreSession {
 public:
  explicit Session(pqxx::work& work) : work_(work) {}

  Rows Exec(Stmt statement, std::initializer_list<std::string_view> params) override {
    // Owned copies, which must live until the call below is done because the dynamic parameters
    // refer to this container.
    std::vector<std::string> values(params.begin(), params.end());
    const pqxx::result result = work_.exec_prepared(std::string(Schema::Name(statement)),
                                                    pqxx::prepare::make_dynamic_params(values));
    Rows rows;
    rows.reserve(result.size());
    for (const auto& r : result) {
      Row row;
      row.reserve(r.size());
      // NULL and empty text both come out as "", so callers cannot tell them apart.
      for (const auto& field : r) row.emplace_back(field.is_null() ? "" : field.c_str());
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  pqxx::work& work_;
};

PostgresStore::PostgresStore(const std::string& url, int connections)
    : url_(url), connections_(connections) {
  // Before any Connect(): PostgreSQL checks a statement when it is prepared, so the tables it
  // names must already exist.
  Migrate();
  for (int i = 0; i < connections; ++i) idle_.push_back(Connect());
}

PostgresStore::~PostgresStore() { StopListening(); }

// Waits for the listening thread to see the flag, which takes up to about 200 ms plus any listener
// call under way. Does nothing when no thread runs. It must not be called from the listener
// itself, as a thread cannot join itself. The flag is cleared afterwards so that Listen() can
// start again.
void PostgresStore::StopListening() {
  stopping_ = true;
  if (listenThread_.joinable()) listenThread_.join();
  stopping_ = false;
}

std::unique_ptr<pqxx::connection> PostgresStore::Connect() {
  auto connection = std::make_unique<pqxx::connection>(url_);
  for (std::size_t i = 0; i < static_cast<std::size_t>(Stmt::kCount); ++i) {
    const auto s = static_cast<Stmt>(i);
    connection->prepare(std::string(Schema::Name(s)), std::string(Schema::Sql(s)));
  }
  // pg_notify() rather than NOTIFY, because the NOTIFY command takes no bound parameters and the
  // payload is one.
  connection->prepare(kNotifyStatement,
                      std::string("SELECT pg_notify('") + kPushChannel + "', $1)");
  return connection;
}

void PostgresStore::Migrate() {
  pqxx::connection connection(url_);
  pqxx::work work(connection);
  // Several processes may start on one database at once: the first migrates, the rest wait.
  work.exec("SELECT pg_advisory_xact_lock(7310017)");
  work.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  const int current =
      work.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
  for (const Migration& m : Schema::Migrations()) {
    // With version 3 recorded, 1 to 3 are skipped and 4 runs. A new migration therefore needs a
    // number above all those released, and runs in its place in the list.
    if (m.version <= current) continue;
    std::string sql(m.sql);
    // 8 is the length of "{serial}". The replacement does not contain the marker, so the search
    // comes to an end.
    for (auto at = sql.find("{serial}"); at != std::string::npos; at = sql.find("{serial}"))
      sql.replace(at, 8, "BIGSERIAL PRIMARY KEY");
    work.exec(sql);
    work.exec("INSERT INTO schema_version (version) VALUES (" + std::to_string(m.version) + ")");
  }
  // Schema changes and version rows take effect together: a failure part way rolls back the whole
  // run. The end of the transaction also frees the advisory lock.
  work.commit();
}

std::unique_ptr<pqxx::connection> PostgresStore::Acquire() {
  std::unique_lock lock(mutex_);
  // Waits without a time limit when all connections are out. Work inside Transact must not start
  // another transaction on this store: with a pool of one it would wait for the connection it
  // holds itself.
  available_.wait(lock, [&] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return connection;
}

void PostgresStore::Release(std::unique_ptr<pqxx::connection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  available_.notify_one();
}

void PostgresStore::Transact(const std::function<void(StoreSession&)>& work) {
  auto connection = Acquire();
  try {
    {
      // The inner block ends the transaction before the connection goes back to the pool. If the
      // work throws, commit is skipped and unwinding rolls back before a handler below releases
      // the connection.
      pqxx::work transaction(*connection);
      Session session(transaction);
      work(session);
      transaction.commit();
    }
    Release(std::move(connection));
  } catch (const pqxx::broken_connection&) {
    // The server went away under this connection: put a fresh one in its place (or, when
    // that fails too, a connection that fails the next transaction the same way).
    try {
      connection = Connect();
    } catch (const std::exception&) {
    }
    Release(std::move(connection));
    throw;
  } catch (...) {
    Release(std::move(connection));
    throw;
  }
}

void PostgresStore::Notify(const std::string& payload) {
  auto connection = Acquire();
  try {
    pqxx::work transaction(*connection);
    transaction.exec_prepared(kNotifyStatement, payload);
    // PostgreSQL sends the notification to listeners only at commit.
    transaction.commit();
  } catch (...) {
    Release(std::move(connection));
    throw;
  }
  Release(std::move(connection));
}

void PostgresStore::Listen(std::function<void(const std::string& payload)> listener) {
  assert(!listenThread_.joinable() && "a second listener on the store: stop the first one before");
  // The LISTEN is in place before Listen() returns, so no push raised afterwards is missed.
  auto connection = std::make_unique<pqxx::connection>(url_);
  // Called by the library from within await_notification, so the listener runs on the listening
  // thread and a slow one holds up the notifications after it.
  struct Receiver : pqxx::notification_receiver {
    Receiver(pqxx::connection& c, std::function<void(const std::string&)> f)
        : pqxx::notification_receiver(c, kPushChannel), onPayload(std::move(f)) {}
    void operator()(const std::string& payload, int) override { onPayload(payload); }
    std::function<void(const std::string&)> onPayload;
  };
  auto receiver = std::make_shared<Receiver>(*connection, std::move(listener));
  connection->get_notifs();  // sends the LISTEN
  listenThread_ =
      std::thread([this, connection = std::shared_ptr<pqxx::connection>(std::move(connection)),
                   receiver]() mutable {
        while (!stopping_) {
          try {
            // Returns after 0.2 s (200,000 microseconds) even when nothing arrives, so that
            // stopping_ is looked at again.
            connection->await_notification(0, 200000);
          } catch (const std::exception&) {
            // A lost listening connection: wait, then the library reconnects on the next call.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
          }
        }
        // The receiver refers to the connection and unregisters from it when destroyed, so it goes
        // first.
        receiver.reset();
      });
}

}  // namespace ra::services
