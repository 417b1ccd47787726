#include "platform/services/PushClient.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/services/ReconnectBackoff.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServicesSystem.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// A live stream brings a keep-alive at least every api::kPushKeepAliveSeconds. Two of them
// missed, and 10 s more for a busy service or a slow network, without a byte: the stream is dead
// and is opened again.
constexpr int kDeadStreamSeconds = 2 * api::kPushKeepAliveSeconds + 10;

// The longest event the stream takes: a push is a title, a body and a few ids, well under
// 4 KiB. A longer one, or a line that never ends, drops the connection (which then reconnects)
// instead of growing the game's memory.
constexpr std::size_t kMaxEventBytes = 64 * 1024;
// At exit, how long a reader thread gets to end once its socket is shut.
constexpr auto kExitGrace = std::chrono::milliseconds(300);

// Turns the stream's bytes into messages: events end at a blank line; a push's JSON is on its
// "data: " line. Comments (": keep-alive") and other events are skipped; a push whose data does
// not read as our JSON is dropped, never thrown out of the reader thread.
class EventParser {
 public:
  // The id of the last event read: the next stream acknowledges everything up to it.
  explicit EventParser(std::string& lastId) : lastId_(lastId) {}
  // False when an event runs past kMaxEventBytes: the stream is no longer worth reading.
  bool Feed(const char* data, std::size_t size, std::vector<PushClient::Message>& out) {
    buffer_.append(data, size);
    for (auto end = buffer_.find("\n\n"); end != std::string::npos; end = buffer_.find("\n\n")) {
      const std::string event = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      std::string id;
      if (event.starts_with("id: ")) id = lastId_ = event.substr(4, event.find('\n') - 4);
      if (event.find(std::string("event: ") + std::string(api::kPushEvent)) == std::string::npos)
        continue;
      const auto at = event.find("data: ");
      if (at == std::string::npos) continue;
      const auto json = nlohmann::json::parse(event.substr(at + 6, event.find('\n', at) - at - 6),
                                              nullptr, /*allow_exceptions=*/false);
      if (!json.is_object()) continue;
      PushClient::Message message;
      message.id = std::move(id);
      if (auto n = json.find(api::kNotification); n != json.end() && n->is_object()) {
        message.hasNotification = true;
        message.title = n->value(std::string(api::kTitle), "");
        message.body = n->value(std::string(api::kBody), "");
      }
      if (auto d = json.find(api::kData); d != json.end() && d->is_object())
        for (const auto& [key, value] : d->items())
          if (value.is_string()) message.data[key] = value.get<std::string>();
      out.push_back(std::move(message));
    }
    return buffer_.size() <= kMaxEventBytes;
  }

 private:
  std::string buffer_;
  std::string& lastId_;
};

// One stream: its reader thread holds it through a shared_ptr, so the main thread can let go of
// a stream without waiting for that thread (connects and joins stay off the frame).
class Stream {
 public:
  Stream(ServiceHttp::Endpoint endpoint, std::string token, std::string lastId)
      : endpoint_(std::move(endpoint)), token_(std::move(token)), lastId_(std::move(lastId)) {}

  static std::shared_ptr<Stream> Start(ServiceHttp::Endpoint endpoint, std::string token,
                                       std::string lastId) {
    HttpClient::IgnoreBrokenPipes();
    auto s = std::make_shared<Stream>(std::move(endpoint), std::move(token), std::move(lastId));
    std::thread([s] { s->Read(); }).detach();
    return s;
  }
  // Ends the stream without waiting: the reader's socket is shut and its thread ends on its own.
  void Stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    if (client_) client_->stop();
    wake_.notify_all();
  }
  // Stop, then wait up to `grace` for the reader to end (the process is exiting).
  void StopAndWait(std::chrono::milliseconds grace) {
    Stop();
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, grace, [&] { return ended_; });
  }
  bool connected() const { return connected_; }
  bool refused() const { return refused_; }
  std::vector<PushClient::Message> Take(std::vector<std::string>& errors,
                                        std::vector<std::string>& notes) {
    std::lock_guard lock(mutex_);
    errors = std::exchange(errors_, {});
    notes = std::exchange(notes_, {});
    return std::exchange(messages_, {});
  }

 private:
  void Read() {
    ReconnectBackoff backoff(std::random_device{}());
    while (true) {
      auto client = std::make_shared<httplib::Client>(endpoint_.baseUrl);
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        client_ = client;
      }
      client->set_tcp_nodelay(true);
      // The duration overload keeps a fractional setting (0.5 s) instead of truncating it to 0.
      client->set_connection_timeout(
          std::chrono::duration<double>(endpoint_.timeouts.connectSeconds));
      client->set_read_timeout(kDeadStreamSeconds, 0);
      EventParser parser(lastId_);
      bool tooLong = false;
      httplib::Headers headers{
          {std::string(api::kAuthorizationHeader), std::string(api::kBearerPrefix) + token_}};
      if (!lastId_.empty()) headers.emplace("Last-Event-ID", lastId_);
      int status = 0;
      long long retryAfter = 0;  // seconds; the HTTP-date form is not used by our services
      client->Get(
          std::string(api::kPushStreamPath), headers,
          [&](const httplib::Response& response) {
            status = response.status;
            refused_ = status == 401;
            connected_ = status == 200;
            if (connected_) backoff.Reset();
            if (!ParseInt(response.get_header_value("Retry-After"), retryAfter)) retryAfter = 0;
            return connected_.load();
          },
          [&](const char* data, std::size_t size) {
            std::vector<PushClient::Message> got;
            tooLong = !parser.Feed(data, size, got);
            std::lock_guard lock(mutex_);
            for (auto& m : got) messages_.push_back(std::move(m));
            return !stopping_ && !tooLong;
          });
      connected_ = false;
      std::unique_lock lock(mutex_);
      client_.reset();
      if (tooLong)
        errors_.push_back(Str("push: the stream from ", endpoint_.baseUrl, " sent an event over ",
                              kMaxEventBytes >> 10, " KiB; dropped it and connecting again"));
      if (refused_ || stopping_) break;  // the same token would be refused at every retry
      const double wait = backoff.Next(static_cast<double>(std::max(retryAfter, 0LL)));
      notes_.push_back(Str("push: the stream from ", endpoint_.baseUrl,
                           status == 0     ? std::string(" did not answer")
                           : status == 200 ? std::string(" closed")
                                           : Str(" answered ", status),
                           "; opening it again in ", static_cast<int>(wait * 1000), " ms"));
      wake_.wait_for(lock, std::chrono::duration<double>(wait), [&] { return stopping_; });
      if (stopping_) break;
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    wake_.notify_all();
  }

  const ServiceHttp::Endpoint endpoint_;
  const std::string token_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool ended_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<bool> refused_{false};
  std::shared_ptr<httplib::Client> client_;
  std::vector<PushClient::Message> messages_;
  std::vector<std::string> errors_;  // for the main thread's log
  std::vector<std::string> notes_;   // the same, as plain log lines (each reconnect's wait)
  std::string lastId_;  // given before the reader thread starts; then that thread's only
};

// This engine's stream; when the engine goes its reader gets a moment to end.
struct Current {
  std::shared_ptr<Stream> stream;
  ~Current() {
    if (stream) stream->StopAndWait(kExitGrace);
  }
};

std::shared_ptr<Stream>& stream() { return ServicesSystem::Current().Part<Current>()->stream; }

}  // namespace

std::shared_ptr<Async<PushClient::TokenResult>> PushClient::RequestToken() {
  return ServiceHttp::Run<TokenResult>([endpoint = ServiceHttp::Configured()] {
    const ServiceReply r = ServiceHttp::Exchange(endpoint, "POST", std::string(api::kPushTokenPath),
                                                 "", nlohmann::json::object());
    if (!r.ok()) return TokenResult{r.error, ""};
    return TokenResult{"", ServiceHttp::Text(r.json, api::kDeviceToken)};
  });
}

void PushClient::Connect(const std::string& token, const std::string& lastEventId) {
  Disconnect();
  stream() = Stream::Start(ServiceHttp::Configured(), token, lastEventId);
}

void PushClient::Disconnect() {
  if (stream()) stream()->Stop();
  stream().reset();
}

bool PushClient::connected() { return stream() && stream()->connected(); }

bool PushClient::refused() { return stream() && stream()->refused(); }

std::vector<PushClient::Message> PushClient::TakeMessages() {
  if (!stream()) return {};
  std::vector<std::string> errors, notes;
  std::vector<Message> messages = stream()->Take(errors, notes);
  for (const std::string& e : errors) Debug::LogError(e);
  for (const std::string& n : notes) Debug::Log(n);
  return messages;
}

}  // namespace ra
