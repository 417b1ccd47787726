#pragma once
// The SQLite store: one file in WAL mode and one connection, so one transaction at a time (the
// single writer SQLite allows). synchronous=NORMAL: a committed write survives the process
// being killed; only a power cut can take the last moments back.

#include <sqlite3.h>

#include <array>
#include <mutex>

#include "Store.h"

namespace ra::services {

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;

  void Transact(const std::function<void(StoreSession&)>& work) override;
  void Notify(const std::string& payload) override;
  void Listen(std::function<void(const std::string& payload)> listener) override;

 private:
  class Session;
  void ExecScript(const std::string& sql);
  void Migrate();

  std::string path_;
  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, static_cast<std::size_t>(Stmt::kCount)> statements_{};
  std::mutex mutex_;
  std::mutex listenerMutex_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace ra::services
