#pragma once
// The services' storage: one schema (Schema.h) behind two implementations, SQLite (a file,
// WAL, one writer) and PostgreSQL (a connection URL). Every statement is one of the prepared
// statements of Schema.h, parameters and results travel as text, so the routes never build
// SQL and both stores run the same statements.
//
// Work runs inside Transact(): everything it executes commits together when it returns and
// rolls back when it throws. Notify() tells every services process on the same store
// (through PostgreSQL's LISTEN/NOTIFY; within this process for SQLite) that a device has
// pushes waiting.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Schema.h"

namespace ra::services {

using Row = std::vector<std::string>;  // NULL reads as ""
using Rows = std::vector<Row>;

class StoreSession {
 public:
  virtual ~StoreSession() = default;
  virtual Rows Exec(Stmt statement, std::initializer_list<std::string_view> params) = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // "sqlite:PATH" or "postgresql://..." (also "postgres://"). Applies the migrations that the
  // store lacks. Throws std::runtime_error naming the URL's kind and the failure.
  static std::unique_ptr<Store> Open(const std::string& url, int connections);

  virtual void Transact(const std::function<void(StoreSession&)>& work) = 0;
  // The same for work that only reads: it may run beside other reads and a write, and sees the
  // store as of its start. Executing a write in it fails.
  virtual void Read(const std::function<void(StoreSession&)>& work) = 0;
  // How many Transact() calls can make progress at once. Workers beyond it in the write lane
  // would only queue on one another: each wake-up to find the writer taken again costs a
  // context switch on a core the I/O threads need.
  virtual int WritesAtOnce() const = 0;
  // Sends `payload` (at most 8000 bytes) to every listener on this store, this process's too.
  virtual void Notify(const std::string& payload) = 0;
  // Installs the one listener of this process (asserted: stop the one before installing
  // another). It runs outside any transaction: on the store's listening thread (PostgreSQL) or
  // inside Notify() itself (SQLite).
  virtual void Listen(std::function<void(const std::string& payload)> listener) = 0;
  // Removes the listener; once it returns the listener runs no more. For shutdown, before what
  // the listener delivers into goes.
  virtual void StopListening() = 0;
};

}  // namespace ra::services
