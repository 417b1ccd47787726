/*
 * Accepts connections, reads HTTP requests from them and passes each to one handler, whose answer
 * may come back from another thread. The acceptor lives on the first io_context and deals sockets
 * out to the contexts in turn; each context is run by one thread, so a session's steps need no
 * lock. A Session loops from Read through OnRead and Answer back to Read until an error or a
 * closing answer, or gives its socket to an EventStream. The per-address count is shared between
 * threads and has its own mutex.
 */
#include "HttpServer.h"

#include <algorithm>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "EventStream.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;
constexpr std::size_t kFirstReadBytes = 4096;
constexpr auto kBackOff = std::chrono::milliseconds(100);
constexpr auto kBackOffLogInterval = std::chrono::seconds(10);

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes a query name or value: "a%2Fb+c" becomes "a/b c". A percent sign without two hex digits
// after it is copied as it stands, so "100%" stays "100%".
std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Splits on '&' and '=' before decoding, so an encoded "%26" stays inside its value. In
// "a=1&b&a=2", b gets an empty value and the later a replaces the earlier one, leaving "2".
void ParseTarget(std::string_view target, Request& request) {
  const auto question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question == std::string_view::npos) return;
  std::string_view rest = target.substr(question + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const auto eq = pair.find('=');
    if (!pair.empty())
      request.query[PercentDecode(pair.substr(0, eq))] =
          eq == std::string_view::npos ? "" : PercentDecode(pair.substr(eq + 1));
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
}

// The caller's address as the balancer saw it: the last entry of the last X-Forwarded-For
// header (the balancer appends its own; earlier ones are the caller's to write). Empty when
// there is none or it is no IP address.
std::string ForwardedFor(const http::request<http::string_body>& message) {
  std::string_view last;
  for (const auto& field : message) {
    if (!beast::iequals(field.name_string(), "X-Forwarded-For")) continue;
    const auto value = field.value();
    last = std::string_view(value.data(), value.size());
  }
  const auto comma = last.rfind(',');
  if (comma != std::string_view::npos) last.remove_prefix(comma + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  beast::error_code ec;
  // Parsing and printing again also gives one spelling per address, so that limits keyed by the
  // text count a caller once.
  const auto address = net::ip::make_address(std::string(last), ec);
  return ec ? "" : address.to_string();
}

// One client connection. Each pending operation holds a shared pointer to the session, which is
// destroyed when none is left. The handler and the proxy address are references into the server,
// so the server must outlive its sessions.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, const HttpServer::Handler& handler, const std::string& trustedProxy,
          std::chrono::seconds requestTime, std::shared_ptr<void> place)
      : stream_(std::move(socket)),
        handler_(handler),
        trustedProxy_(trustedProxy),
        requestTime_(requestTime),
        place_(std::move(place)) {}

  void Start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
  }

 private:
  // Waits up to kIdleTimeout for a request to begin, then up to requestTime_ for all of it.
  void Read() {
    // A parser serves a single message, so each request gets a new one, with its limits set before
    // any byte is parsed.
    parser_.emplace();
    parser_->body_limit(api::kMaxRequestBytes);
    parser_->header_limit(kMaxHeaderBytes);
    // Bytes left over from the last read already belong to the next request, so there is no idle
    // wait for them.
    if (buffer_.size() > 0) return ReadRequest();
    stream_.expires_after(kIdleTimeout);
    stream_.async_read_some(buffer_.prepare(kFirstReadBytes),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (ec) return self->Close();
                              self->buffer_.commit(n);
                              self->ReadRequest();
                            });
  }

  void ReadRequest() {
    // One deadline for the whole request, however many reads it takes; sending a byte now and then
    // does not extend it.
    stream_.expires_after(requestTime_);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(413, "the request is over 64 KiB");
    if (ec == http::error::header_limit) return Refuse(431, "the request's headers are too long");
    if (ec) return Close();  // closed, timed out or not HTTP: nothing to answer

    auto& message = parser_->get();
    Request request;
    request.method = std::string(message.method_string());
    const auto target = message.target();
    ParseTarget(std::string_view(target.data(), target.size()), request);
    const auto field = message[http::field::authorization];
    const std::string_view auth(field.data(), field.size());
    // Another scheme, or no header, leaves the authorization empty.
    if (auth.starts_with(api::kBearerPrefix))
      request.authorization = std::string(auth.substr(api::kBearerPrefix.size()));
    const auto lastEvent = message["Last-Event-ID"];
    request.lastEventId = std::string(lastEvent.data(), lastEvent.size());
    request.body = std::move(message.body());
    beast::error_code ignored;
    const auto peer = stream_.socket().remote_endpoint(ignored);
    request.address = ignored ? "" : peer.address().to_string();
    // The header is believed only when the connection itself comes from the configured proxy;
    // anyone else could write what they like in it. Without a usable entry the proxy's own address
    // stays.
    if (!trustedProxy_.empty() && request.address == trustedProxy_) {
      std::string caller = ForwardedFor(message);
      if (!caller.empty()) request.address = std::move(caller);
    }
    const bool keepAlive = message.keep_alive();
    const unsigned version = message.version();
    // The reply holds the session alive until the answer comes, then moves back to the session's
    // own thread before touching the stream.
    handler_(std::move(request), [self = shared_from_this(), keepAlive, version](Response answer) {
      net::dispatch(self->stream_.get_executor(),
                    [self, keepAlive, version, answer = std::move(answer)]() mutable {
                      self->Answer(std::move(answer), keepAlive, version);
                    });
    });
  }

  void Answer(Response answer, bool keepAlive, unsigned version) {
    if (answer.stream) return OpenStream(std::move(answer));
    // The response is a member because async_write refers to it until the write completes.
    response_.emplace(static_cast<http::status>(answer.status), version);
    response_->set(http::field::server, "robot-arena-services");
    response_->set(http::field::content_type, answer.contentType);
    for (auto& [name, value] : answer.headers) response_->set(name, value);
    response_->body() = std::move(answer.body);
    response_->keep_alive(keepAlive);
    // Sets Content-Length from the body, so it has to follow the body assignment.
    response_->prepare_payload();
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                        if (ec || !keepAlive) return self->Close();
                        self->response_.reset();
                        self->Read();
                      });
  }

  void Refuse(int status, std::string_view why) {
    response_.emplace(static_cast<http::status>(status), 11);
    response_->set(http::field::content_type, "application/json");
    // The text is put into the JSON unescaped, so callers must pass words without quotes or
    // backslashes.
    response_->body() = std::string(R"({"error":")") + std::string(why) + "\"}";
    // Part of the refused request may still be unread, and would be taken for the next one if the
    // connection stayed open.
    response_->keep_alive(false);
    response_->prepare_payload();
    http::async_write(
        stream_, *response_,
        [self = shared_from_this()](beast::error_code, std::size_t) { self->Close(); });
  }

  // A stream's answer has no length: the events run until either side closes.
  void OpenStream(Response answer) {
    // Kept in a member because the write below refers to it after this method has returned.
    header_ =
        "HTTP/1.1 200 OK\r\nServer: robot-arena-services\r\nContent-Type: " + answer.contentType +
        "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    stream_.expires_never();
    net::async_write(stream_.socket(), net::buffer(header_),
                     [self = shared_from_this(), open = std::move(answer.stream)](
                         beast::error_code ec, std::size_t) {
                       if (ec) return self->Close();
                       // The socket and the place in the address's count both move to the stream,
                       // so an open stream still counts as a connection. The session ends when
                       // this handler returns.
                       open(std::make_shared<EventStream>(self->stream_.release_socket(),
                                                          std::move(self->place_)));
                     });
  }

  void Close() {
    beast::error_code ignored;
    // Ends the sending side before closing, so the peer sees an orderly end after the last answer.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  const HttpServer::Handler& handler_;
  const std::string& trustedProxy_;
  std::chrono::seconds requestTime_;
  std::shared_ptr<void> place_;  // in its address's count while the connection lives
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::string_body>> response_;
  std::string header_;
};

}  // namespace

namespace {

std::vector<std::unique_ptr<net::io_context>> Contexts(int threads) {
  std::vector<std::unique_ptr<net::io_context>> out;
  // At least one context is made even for 0 or fewer threads, since the acceptor needs the first.
  // The hint of 1 says that one thread runs each; other threads may still post to it.
  for (int i = 0; i < std::max(threads, 1); ++i)
    out.push_back(std::make_unique<net::io_context>(1));
  return out;
}

}  // namespace

HttpServer::HttpServer(const std::string& address, unsigned short port, int threads,
                       Handler handler, std::string trustedProxy, int connectionsPerAddress,
                       std::chrono::seconds requestTime)
    : contexts_(Contexts(threads)),
      acceptor_(*contexts_.front()),
      backOff_(*contexts_.front()),
      handler_(std::move(handler)),
      trustedProxy_(std::move(trustedProxy)),
      connectionsPerAddress_(connectionsPerAddress),
      requestTime_(requestTime) {
  // Without work guards, run() would return on a context that has no connection yet, and its
  // thread would be gone when one arrives.
  for (auto& c : contexts_) idle_.push_back(net::make_work_guard(*c));
  const tcp::endpoint endpoint(net::ip::make_address(address), port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(net::socket_base::max_listen_connections);
  // Read back from the socket because port 0 lets the system choose one.
  port_ = acceptor_.local_endpoint().port();
  // This only queues the first accept; nothing is served until Run.
  Accept();
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Accept() {
  // Contexts take turns: with 3 of them, connections go to 0, 1, 2, then 0 again. The completion
  // handler still runs on the acceptor's context, so the accept loop's state stays on one thread.
  net::io_context& serving = *contexts_[next_++ % contexts_.size()];
  acceptor_.async_accept(serving, [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (ec == net::error::no_descriptors || ec == net::error::no_buffer_space ||
        ec == net::error::no_memory || ec == boost::system::errc::too_many_files_open_in_system) {
      // The connection stays queued in the kernel, so accepting again at once fails again:
      // wait for descriptors to come free instead of spinning on it.
      if (const auto now = std::chrono::steady_clock::now();
          now - lastBackOffLog_ >= kBackOffLogInterval) {
        lastBackOffLog_ = now;
        std::fprintf(stderr,
                     "robot-arena-services: cannot accept connections: %s; trying again every "
                     "100 ms (raise the open-file limit, ulimit -n)\n",
                     ec.message().c_str());
      }
      backOff_.expires_after(kBackOff);
      backOff_.async_wait([this](beast::error_code) { Accept(); });
      return;
    }
    if (!ec) Admit(std::move(socket));
    Accept();
  });
}

void HttpServer::Admit(tcp::socket socket) {
  beast::error_code ignored;
  const auto peer = socket.remote_endpoint(ignored);
  if (ignored) return;  // gone already
  const std::string address = peer.address().to_string();
  std::shared_ptr<void> place;
  // The proxy is exempt because many callers share its address, and one limit would cover them all
  // together.
  if (address != trustedProxy_) {
    place = TakePlace(address);
    if (!place) return;  // the socket closes as it goes
  }
  // Sends small answers and events at once instead of holding them back to fill a packet.
  socket.set_option(tcp::no_delay(true));
  std::make_shared<Session>(std::move(socket), handler_, trustedProxy_, requestTime_,
                            std::move(place))
      ->Start();
}

std::shared_ptr<void> HttpServer::TakePlace(const std::string& address) {
  std::lock_guard lock(placesMutex_);
  // Indexing creates a missing entry at 0. With a limit of 2, the third connection finds 2 and is
  // refused; with a limit of 0 the entry just made is erased, so the map holds only addresses with
  // open connections.
  int& open = places_[address];
  if (open >= connectionsPerAddress_) {
    if (open == 0) places_.erase(address);
    return nullptr;
  }
  ++open;
  // Points at the server only to be non-null; the deleter gives the place back.
  return std::shared_ptr<void>(this, [this, address](void*) {
    std::lock_guard lock(placesMutex_);
    if (--places_[address] == 0) places_.erase(address);
  });
}

// Blocks until Stop. The calling thread runs the first context, so the pool starts at index 1 and
// holds one thread fewer than there are contexts.
void HttpServer::Run() {
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < contexts_.size(); ++i)
    pool.emplace_back([c = contexts_[i].get()] { c->run(); });
  contexts_.front()->run();
  for (auto& t : pool) t.join();
}

// Makes each run() return soon without finishing the handlers still queued. It does not wait for
// the threads; Run joins them, so Run must have returned before the server is destroyed.
void HttpServer::Stop() {
  for (auto& c : contexts_) c->stop();
}

}  // namespace ra::services
