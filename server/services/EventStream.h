#pragma once
// One open server-sent-event connection. Writes are queued and sent one after another on the
// connection's strand, so any thread may Send(). A comment line every api::kPushKeepAliveSeconds
// keeps idle streams open through proxies and finds dead peers; when the peer goes away (or a
// write fails) the close handler runs once.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace ra::services {

class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  // `sent(ok)` follows each Send in order: true once the bytes are handed to the network.
  using SentHandler = std::function<void(bool ok)>;

  explicit EventStream(Socket socket);
  // Starts watching for the peer closing and the keep-alive timer; then Send() may be used.
  void Start(std::function<void()> onClose);
  void Send(std::string text, SentHandler sent = {});
  void Close();

 private:
  void WriteNext();
  void KeepAlive();
  void Finish();

  Socket socket_;
  boost::asio::strand<Socket::executor_type> strand_;
  boost::asio::steady_timer keepAlive_;
  std::deque<std::pair<std::string, SentHandler>> queue_;
  bool writing_ = false;
  bool closed_ = false;
  char readByte_ = 0;
  std::function<void()> onClose_;
};

}  // namespace ra::services
