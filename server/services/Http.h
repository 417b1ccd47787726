#pragma once
// What a route sees of an HTTP request and what it answers, free of the socket layer. A route
// reports a failure by throwing HttpError; the router turns it into {"error": message}.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ra::services {

class EventStream;

struct Request {
  std::string method;                        // "GET", "POST", ...
  std::string path;                          // without the query, not percent-decoded
  std::map<std::string, std::string> query;  // percent-decoded names and values
  std::string authorization;                 // the bearer secret, "" when none was sent
  std::string lastEventId;                   // a reconnecting event stream's Last-Event-ID
  std::string body;
  std::string address;  // the peer's IP address, for rate limits
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Set for a server-sent-event stream: the server sends the stream's header instead of the
  // body, then hands the open connection to this callback (on an I/O thread).
  std::function<void(std::shared_ptr<EventStream>)> stream;
};

// Hands a request's answer back to its connection; callable from any thread, exactly once.
using Reply = std::function<void(Response)>;

// A refusal with its status; `message` is shown to the caller, so it never holds a secret or
// internal detail.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message, int retryAfterSeconds = 0)
      : std::runtime_error(message), status_(status), retryAfter_(retryAfterSeconds) {}
  int status() const { return status_; }
  int retryAfterSeconds() const { return retryAfter_; }

 private:
  int status_;
  int retryAfter_;
};

}  // namespace ra::services
