#pragma once
// A host that misbehaves on purpose, on 127.0.0.1 (a free port picked by the system), for the
// bounds of the game's clients. Each connection it accepts gets the chosen behaviour on a
// thread of its own; the destructor closes every socket and joins every thread.
//
//   CloseAtOnce    reads the request's header and closes: a client's writes meet a gone peer
//   EndlessBody    a 200 answer whose body never ends, as fast as the socket takes it
//   Trickle        a 200 answer header, then one body byte every `interval`, for ever
//   EndlessLine    an event-stream header, then one line that never ends
//   DropConnects   never accepts, and keeps its accept queue full: connection attempts are
//                  dropped as by a firewall, and connect() waits for its own timeout
//
// Header-only so that the game's tests can use it too (#include "services/HostileServer.h").

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ra::test {

class HostileServer {
 public:
  enum class Behaviour { CloseAtOnce, EndlessBody, Trickle, EndlessLine, DropConnects };

  explicit HostileServer(Behaviour behaviour,
                         std::chrono::milliseconds interval = std::chrono::seconds(3))
      : behaviour_(behaviour), interval_(interval) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (behaviour_ == Behaviour::DropConnects) {
      // A backlog of 0 holds one connection; ours fill it, so later SYNs are dropped.
      ::listen(listener_, 0);
      for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers_.push_back(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the handshakes complete
      return;
    }
    ::listen(listener_, 16);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~HostileServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    {
      std::lock_guard lock(mutex_);
      for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : handlers_) t.join();
    for (int fd : connections_) ::close(fd);
    for (int fd : fillers_) ::close(fd);
    ::close(listener_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return "http://" + host() + path; }
  // Connections accepted so far.
  int accepted() const { return accepted_; }

 private:
  void Accept() {
    while (!stopping_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;  // shut down
      ++accepted_;
      std::lock_guard lock(mutex_);
      connections_.push_back(fd);
      handlers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Sends all of `text`; false once the peer has gone or the server stops.
  bool Send(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size() && !stopping_) {
      const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return !stopping_;
  }
  // Reads the request's header (up to its blank line) so that the client waits for an answer.
  void ReadHeader(int fd) {
    std::string got;
    char buf[4096];
    while (got.find("\r\n\r\n") == std::string::npos && got.size() < 65536) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }

  void Serve(int fd) {
    switch (behaviour_) {
      case Behaviour::CloseAtOnce:
        // What a server does with a request far beyond its limits: it reads the header and
        // closes, and the kernel resets the connection under the client's writes.
        ReadHeader(fd);
        {
          std::lock_guard lock(mutex_);
          std::erase(connections_, fd);
        }
        ::close(fd);
        return;
      case Behaviour::EndlessBody: {
        ReadHeader(fd);
        if (!Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")) return;
        const std::string chunk(64 * 1024, 'x');
        while (Send(fd, chunk)) {
        }
        return;
      }
      case Behaviour::Trickle: {
        ReadHeader(fd);
        if (!Send(fd,
                  "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000\r\n\r\n"))
          return;
        while (Send(fd, "x")) Wait(fd);
        return;
      }
      case Behaviour::EndlessLine: {
        ReadHeader(fd);
        if (!Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\ndata: ")) return;
        const std::string chunk(64 * 1024, 'y');
        while (Send(fd, chunk)) {
        }
        return;
      }
      case Behaviour::DropConnects:
        return;
    }
  }
  // Sleeps `interval_`, cut short when the server stops or the peer goes.
  void Wait(int fd) {
    pollfd p{fd, POLLRDHUP, 0};
    const auto until = std::chrono::steady_clock::now() + interval_;
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      if (::poll(&p, 1, 20) > 0) return;
  }

  const Behaviour behaviour_;
  const std::chrono::milliseconds interval_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> handlers_;
  std::vector<int> fillers_;
};

}  // namespace ra::test
