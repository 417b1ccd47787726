#pragma once
// StatusServer: the room server's HTTP side door for operators and launchers, on TCP:
//   GET /metrics   the room server's metrics (Prometheus text format)
//   GET /instance  the instance id it was started with, so a launcher tells the server it
//                  started from another program on the same port
// It runs on threads of its own and only hands out the text the room loop last published
// (Publish), so a slow or hostile client never holds up the loop. Request bodies are refused
// and every read and write is bounded by a timeout.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace ra::rooms {

class StatusServer {
 public:
  explicit StatusServer(std::string instanceId);
  ~StatusServer();  // stops serving and joins its thread
  StatusServer(const StatusServer&) = delete;
  StatusServer& operator=(const StatusServer&) = delete;

  // Binds `address`:`port` (0: any free port) and starts serving; false with the reason.
  bool Start(const std::string& address, std::uint16_t port, std::string& error);
  std::uint16_t port() const { return port_; }
  // The metrics text the next scrape gets; called by the room loop.
  void Publish(std::string metrics);

 private:
  std::string instanceId_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::string metrics_;  // guarded by mutex_
};

}  // namespace ra::rooms
