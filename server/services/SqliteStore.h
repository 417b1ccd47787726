#pragma once
// The SQLite store: one file in WAL mode. Writes go through the one writing connection, one
// transaction at a time (the single writer SQLite allows); reads run on a pool of read-only
// connections beside it, which WAL lets see the last commit without waiting for the writer.
// synchronous=NORMAL: a committed write survives the process being killed; only a power cut
// can take the last moments back.

#include <sqlite3.h>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "Store.h"

namespace ra::services {

class SqliteStore : public Store {
 public:
  // `readers`: read-only connections for Read().
  SqliteStore(const std::string& path, int readers);
  ~SqliteStore() override;

  void Transact(const std::function<void(StoreSession&)>& work) override;
  void Read(const std::function<void(StoreSession&)>& work) override;
  // The one writer connection, taken in turn.
  int WritesAtOnce() const override { return 1; }
  void Notify(const std::string& payload) override;
  void Listen(std::function<void(const std::string& payload)> listener) override;
  void StopListening() override;

 private:
  // One open database handle with every statement prepared on it.
  class Connection;
  class Session;
  void Run(Connection& connection, const char* begin,
           const std::function<void(StoreSession&)>& work);

  std::string path_;
  std::unique_ptr<Connection> writer_;
  std::mutex writerMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
  std::mutex readersMutex_;
  std::condition_variable readerFree_;
  // Held shared while the listener runs, so StopListening() waits for deliveries in flight.
  std::shared_mutex listenerMutex_;
  std::function<void(const std::string&)> listener_;
};

}  // namespace ra::services
