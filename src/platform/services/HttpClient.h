#pragma once
// HTTP off the main thread. Requests run on a small fixed pool of worker threads and complete
// an Async<HttpResponse> that a routine awaits (`HttpResponse r = co_await HttpClient::Get(...)`),
// so a slow or dead service never stalls a frame. Requests are independent: several may be in
// flight at once and they complete in whatever order their answers come.
//
// Bounded whatever the host does: an answer's body is capped at kMaxAnswerBytes, the whole
// request (connection, writing, every read) at Timeouts::totalSeconds, each ending with an
// error that names the URL. The pool belongs to the engine's ServicesSystem: when the engine
// goes (the game ends), requests in flight are cut off, queued ones fail at once, and the
// workers get 0.4 s to end; one stuck where no cut reaches (connect(), a name lookup) is left
// to the end of the process, so the game never lingers for a host. Connections are opened with
// TCP_NODELAY (small requests go out at once instead of waiting for Nagle's timer).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/AsyncOperation.h"

namespace ra {

struct HttpResponse {
  int status = 0;     // the HTTP status; 0 when no answer came
  std::string body;   // the answer's body as received; empty when no answer came
  std::string error;  // why no answer came (bad URL, refused, timed out); empty when one came
};

struct HttpRequest {
  std::string method = "GET";  // GET or POST
  std::string url;             // absolute http:// or https://
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;  // of the body; "" sends none
};

class HttpClient {
 public:
  // The largest answer body taken: the services' answers are a few KiB (a friends list of a
  // hundred), the time service's one line. A longer one fails the request.
  static constexpr std::size_t kMaxAnswerBytes = 1 << 20;

  struct Timeouts {
    double connectSeconds = 5;
    double readSeconds = 10;   // for each read (and write) on the connection
    double totalSeconds = 15;  // for the whole request, whatever pace the host keeps
  };

  // GET of an absolute http:// or https:// URL. Never fails to return: a bad URL completes the
  // operation at once with the reason in `error`.
  static std::shared_ptr<Async<HttpResponse>> Get(const std::string& url, Timeouts timeouts);

  // One blocking exchange, for jobs that Run() runs (never on the main thread). Never throws:
  // a bad URL or a failed connection comes back in `error`.
  static HttpResponse Exchange(const HttpRequest& request, Timeouts timeouts);
  // Runs `job` on a worker of the pool (the one Get uses), after the jobs queued before it.
  static void Run(std::function<void()> job);
  // A peer that closes a connection early must never end the game: writes to it fail instead
  // of raising SIGPIPE. Done by every client before its first socket; idempotent.
  static void IgnoreBrokenPipes();
};

}  // namespace ra
