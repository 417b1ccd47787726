#pragma once
// The PostgreSQL store: a fixed pool of connections, every statement prepared on each, and
// one more connection that LISTENs for pushes raised by any services process on the same
// database (NOTIFY payloads are short ids; the rows hold the rest).

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pqxx/connection>
#include <thread>
#include <vector>

#include "Store.h"

namespace ra::services {

class PostgresStore : public Store {
 public:
  PostgresStore(const std::string& url, int connections);
  ~PostgresStore() override;

  void Transact(const std::function<void(StoreSession&)>& work) override;
  // PostgreSQL runs transactions side by side anyway: a read is a transaction like any other.
  void Read(const std::function<void(StoreSession&)>& work) override { Transact(work); }
  int WritesAtOnce() const override { return connections_; }
  void Notify(const std::string& payload) override;
  void Listen(std::function<void(const std::string& payload)> listener) override;
  void StopListening() override;

 private:
  class Session;
  std::unique_ptr<pqxx::connection> Connect();
  void Migrate();
  std::unique_ptr<pqxx::connection> Acquire();
  void Release(std::unique_ptr<pqxx::connection> connection);

  std::string url_;
  int connections_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
  std::atomic<bool> stopping_{false};
  std::thread listenThread_;
};

}  // namespace ra::services
