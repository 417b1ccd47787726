#pragma once
// A real HTTP server on 127.0.0.1 (a free port picked by the system) for client tests. Each
// path answers a fixed body; a held path answers only once Release(path) is called, which is
// how a test stands in for a slow service without sleeping; a handled path answers whatever its
// handler writes (a status, headers). The destructor releases every
// held answer and stops the server.
//
// Header-only so that the game's tests can use it too (#include "services/LoopbackServer.h").

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace ra::test {

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++hits_[req.path];
      auto it = routes_.find(req.path);
      if (it == routes_.end()) {
        res.status = 404;
        return;
      }
      const Route route = it->second;
      if (route.handler) {
        lock.unlock();
        route.handler(req, res);
        return;
      }
      if (route.held)
        released_.wait(lock, [&] { return stopping_ || releasedPaths_.count(req.path) > 0; });
      res.set_content(route.body, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The socket listens from here on, so clients may connect before the thread accepts.
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      listenEnded_ = true;
    });
  }
  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    // stop() before the loop runs would be lost and the loop would never end.
    while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  void Answer(const std::string& path, std::string body) { Add(path, std::move(body), false); }
  // Called on the server's thread for each request to `path`.
  void Handle(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = {"", false, std::move(handler)};
  }
  void Hold(const std::string& path, std::string body) { Add(path, std::move(body), true); }
  void Release(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      releasedPaths_.insert(path);
    }
    released_.notify_all();
  }
  // Requests that reached `path` so far (held ones included).
  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // A URL on a loopback port that nothing listens on: the port was free a moment ago.
  static std::string ClosedUrl(const std::string& path) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + path;
  }

 private:
  struct Route {
    std::string body;
    bool held = false;
    Handler handler;
  };
  void Add(const std::string& path, std::string body, bool held) {
    std::lock_guard lock(mutex_);
    routes_[path] = {std::move(body), held, {}};
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  std::set<std::string> releasedPaths_;
  bool stopping_ = false;
  std::atomic<bool> listenEnded_{false};
};

}  // namespace ra::test
