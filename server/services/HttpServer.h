#pragma once
// The HTTP/1.1 server: Boost.Beast over Asio, a fixed pool of threads, each running an
// io_context of its own. The first context accepts and hands each new connection to the next
// context in turn, whose one thread then does all of that connection's work: no locks, wake-ups
// or strands between threads on a connection, which cost more than the requests themselves
// when threads shared one context. Connections are asynchronous, so an open push stream costs a
// socket and a few hundred bytes, not a thread. Keep-alive; a connection idle for 60 s is closed,
// and a request begun must be whole within `requestTime`; request bodies over
// api::kMaxRequestBytes are refused with 413 and headers over 16 KiB with 431. One address holds
// at most `connectionsPerAddress` connections (push streams included; the trusted proxy's own
// are not counted), so half-sent requests from one place cannot take every descriptor. Out of
// descriptors, the server waits 100 ms before accepting again instead of spinning on the
// connection it cannot take.
//
// Behind a load balancer every connection comes from the balancer, so a caller's address (for
// the per-address limits) is the last X-Forwarded-For entry, but only on connections from the
// `trustedProxy` address: anyone else could write that header. Without a trusted proxy the
// header is never read.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Http.h"

namespace ra::services {

class HttpServer {
 public:
  // Called on an I/O thread for each request; it answers through the Reply, at once or later
  // from another thread, while the connection waits without holding its I/O thread.
  using Handler = std::function<void(Request, Reply)>;

  // Binds at once (throws std::system_error when the address is taken); port 0 picks a free one.
  HttpServer(const std::string& address, unsigned short port, int threads, Handler handler,
             std::string trustedProxy = "", int connectionsPerAddress = 64,
             std::chrono::seconds requestTime = std::chrono::seconds(10));
  ~HttpServer();
  unsigned short port() const { return port_; }
  // The accepting thread's context (signal handling and the like).
  boost::asio::io_context& context() { return *contexts_.front(); }
  // Serves on the pool until Stop(); blocks.
  void Run();
  void Stop();

 private:
  void Accept();
  void Admit(boost::asio::ip::tcp::socket socket);
  // A connection's place in its address's count, given back when the last holder lets go;
  // null when the address holds all it may.
  std::shared_ptr<void> TakePlace(const std::string& address);

  // Before the contexts: connections they still hold when they go give their places back.
  std::mutex placesMutex_;
  std::unordered_map<std::string, int> places_;  // open connections by address
  using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts_;  // one per thread
  std::vector<Guard> idle_;  // keeps a context without connections running
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer backOff_;  // on the accepting context
  std::chrono::steady_clock::time_point lastBackOffLog_{};
  std::size_t next_ = 0;  // the context the next connection goes to
  Handler handler_;
  std::string trustedProxy_;
  int connectionsPerAddress_;
  std::chrono::seconds requestTime_;
  unsigned short port_ = 0;
};

}  // namespace ra::services
