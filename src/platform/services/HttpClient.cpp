#include "platform/services/HttpClient.h"

#include <httplib.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace ra {

namespace {

// The worker threads of requests in flight. Finished ones are joined when the next request
// starts; the rest when the process exits, so no thread outlives the library it runs in.
class Workers {
 public:
  Workers() { HttpClient::IgnoreBrokenPipes(); }
  ~Workers() {
    std::lock_guard lock(mutex_);
    for (auto& w : workers_) w.thread.join();
  }
  void Run(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done->load(std::memory_order_acquire)) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([job = std::move(job), done] {
                          job();
                          done->store(true, std::memory_order_release);
                        }),
                        done});
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::mutex mutex_;
  std::list<Worker> workers_;
};

Workers& workers() {
  static Workers w;
  return w;
}

// Splits "http://host:port/path?q" into "http://host:port" and "/path?q".
bool SplitUrl(const std::string& url, std::string& origin, std::string& target) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::string name = url.substr(0, scheme);
  if (name != "http" && name != "https") return false;
  const auto slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  target = slash == std::string::npos ? "/" : url.substr(slash);
  return origin.size() > scheme + 3;
}

void SetTimeout(double seconds, const std::function<void(time_t, time_t)>& set) {
  const double whole = std::floor(seconds);
  set(static_cast<time_t>(whole), static_cast<time_t>((seconds - whole) * 1e6));
}

}  // namespace

HttpResponse HttpClient::Exchange(const HttpRequest& request, Timeouts timeouts) {
  HttpResponse response;
  std::string origin, target;
  if (!SplitUrl(request.url, origin, target)) {
    response.error = "not an http:// or https:// URL: \"" + request.url + "\"";
    return response;
  }
  httplib::Client client(origin);
  if (!client.is_valid()) {
    response.error = "cannot reach \"" + request.url + "\": unusable address";
    return response;
  }
  client.set_tcp_nodelay(true);
  SetTimeout(timeouts.connectSeconds,
             [&](time_t s, time_t us) { client.set_connection_timeout(s, us); });
  SetTimeout(timeouts.readSeconds, [&](time_t s, time_t us) { client.set_read_timeout(s, us); });
  httplib::Headers headers(request.headers.begin(), request.headers.end());
  httplib::Result result = request.method == "POST" ? client.Post(target, headers, request.body,
                                                                  request.contentType.c_str())
                                                    : client.Get(target, headers);
  if (result) {
    response.status = result->status;
    response.body = std::move(result->body);
  } else {
    response.error =
        request.method + " \"" + request.url + "\" failed: " + httplib::to_string(result.error());
  }
  return response;
}

void HttpClient::Run(std::function<void()> job) { workers().Run(std::move(job)); }

void HttpClient::IgnoreBrokenPipes() {
  // Process-wide: a write to a socket whose peer has gone then fails with EPIPE, which the
  // request reports, instead of raising SIGPIPE, whose default action ends the game.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::shared_ptr<Async<HttpResponse>> HttpClient::Get(const std::string& url, Timeouts timeouts) {
  auto op = std::make_shared<Async<HttpResponse>>();
  HttpRequest request;
  request.url = url;
  std::string origin, target;
  if (!SplitUrl(url, origin, target)) {
    op->Complete(Exchange(request, timeouts));  // the bad URL's error, at once
    return op;
  }
  Run([op, request, timeouts] { op->Complete(Exchange(request, timeouts)); });
  return op;
}

}  // namespace ra
