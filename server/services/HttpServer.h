#pragma once
// The HTTP/1.1 server: Boost.Beast over Asio, a fixed pool of threads running one io_context.
// Connections are asynchronous, so an open push stream costs a socket and a few hundred bytes,
// not a thread. Keep-alive; a connection idle for 60 s is closed; request bodies over
// api::kMaxRequestBytes are refused with 413 and headers over 16 KiB with 431.
//
// Behind a load balancer every connection comes from the balancer, so a caller's address (for
// the per-address limits) is the last X-Forwarded-For entry, but only on connections from the
// `trustedProxy` address: anyone else could write that header. Without a trusted proxy the
// header is never read.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <functional>
#include <string>
#include <thread>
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
             std::string trustedProxy = "");
  ~HttpServer();
  unsigned short port() const { return port_; }
  boost::asio::io_context& context() { return context_; }
  // Serves on the pool until Stop(); blocks.
  void Run();
  void Stop();

 private:
  void Accept();

  boost::asio::io_context context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Handler handler_;
  std::string trustedProxy_;
  int threads_;
  unsigned short port_ = 0;
};

}  // namespace ra::services
