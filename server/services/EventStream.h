#pragma once
// One open server-sent-event connection. Writes are queued and sent one after another on the
// connection's strand, so any thread may Send(). A comment line every api::kPushKeepAliveSeconds
// keeps idle streams open through proxies and finds dead peers; when the peer goes away (or a
// write fails) the close handler runs once.
//
// A reader that stops reading must not grow the server: the socket's send buffer is small and
// fixed, and a stream with more than kMaxQueuedBytes waiting on top of it is closed. Nothing is
// lost by that: the device reconnects with its Last-Event-ID and gets the rest. A sender with
// much to send gives it in parts, the next when the queue has drained.

#include <atomic>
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

  static constexpr std::size_t kMaxQueuedBytes = 64 * 1024;
  static constexpr int kSendBufferBytes = 16 * 1024;

  // `hold` is what the connection keeps while open (its place in its address's count).
  EventStream(Socket socket, std::shared_ptr<void> hold);
  // Starts watching for the peer closing and the keep-alive timer; then Send() may be used.
  // `onDrained` runs on the stream's strand whenever the last queued write has gone out.
  void Start(std::function<void()> onClose, std::function<void()> onDrained);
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
  std::atomic<std::size_t> queuedBytes_{0};  // sent but not yet handed to the socket
  char readByte_ = 0;
  std::function<void()> onClose_;
  std::function<void()> onDrained_;
  std::shared_ptr<void> hold_;
};

}  // namespace ra::services
