#include "platform/services/HttpClient.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Strings.h"
#include "platform/services/ServicesSystem.h"

namespace ra {

namespace {

using Clock = std::chrono::steady_clock;

// Enough threads that a slow call does not hold up the rest (sign-in, presence, friends and
// analytics overlap), few enough that a burst of calls cannot start a thread each.
constexpr int kWorkers = 4;
// How often the watchdog looks for requests past their deadline.
constexpr auto kWatchdogTick = std::chrono::milliseconds(50);
// At exit, how long requests still in flight get to end once their sockets are shut; a worker
// still stuck after it (inside connect() or a name lookup, which no shutdown reaches) is left to
// the end of the process.
constexpr auto kExitGrace = std::chrono::milliseconds(400);

// A request in flight, as the watchdog sees it: its client, stopped once the deadline passes.
struct InFlight {
  httplib::Client* client;
  Clock::time_point deadline;
};

// What the workers, the watchdog and the requests share. Held by every thread through a
// shared_ptr, so a worker left running at exit never outlives it.
struct Shared {
  std::mutex mutex;
  std::condition_variable work, ended, tick;  // jobs or stop; a worker ended; stop
  std::deque<std::function<void()>> jobs;
  std::set<InFlight*> inFlight;
  bool stopping = false;
  int running = 0;  // workers not yet ended
};

// The pool a worker thread belongs to, for its requests' watchdog; null on other threads.
thread_local std::shared_ptr<Shared> t_pool;

// A fixed pool of workers fed from one queue, and a watchdog that ends every request at its
// deadline (and every one when the pool goes with its engine, or at exit) by shutting its
// socket.
class Pool {
 public:
  Pool() : shared_(std::make_shared<Shared>()) {
    HttpClient::IgnoreBrokenPipes();
    shared_->running = kWorkers;
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back(Work, shared_);
    watchdog_ = std::thread(Watch, shared_);
  }
  ~Pool() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;  // the queued jobs still run, each failing at once
    for (InFlight* r : shared_->inFlight) r->client->stop();
    shared_->work.notify_all();
    shared_->tick.notify_all();
    shared_->ended.wait_for(lock, kExitGrace, [&] { return shared_->running == 0; });
    const bool allEnded = shared_->running == 0;
    lock.unlock();
    watchdog_.join();
    for (auto& w : workers_) allEnded ? w.join() : w.detach();
  }
  void Run(std::function<void()> job) {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->jobs.push_back(std::move(job));
    }
    shared_->work.notify_one();
  }

 private:
  static void Work(std::shared_ptr<Shared> s) {
    t_pool = s;
    std::unique_lock lock(s->mutex);
    while (true) {
      s->work.wait(lock, [&] { return s->stopping || !s->jobs.empty(); });
      // Drained even when stopping: each job then fails at once, so its Async completes.
      if (s->jobs.empty()) break;
      auto job = std::move(s->jobs.front());
      s->jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
    --s->running;
    s->ended.notify_all();
  }
  static void Watch(std::shared_ptr<Shared> s) {
    std::unique_lock lock(s->mutex);
    while (!s->tick.wait_for(lock, kWatchdogTick, [&] { return s->stopping; })) {
      // Again at every tick: a stop before the connection exists has nothing to shut yet.
      const auto now = Clock::now();
      for (InFlight* r : s->inFlight)
        if (now >= r->deadline) r->client->stop();
    }
  }

  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> workers_;
  std::thread watchdog_;
};

// Registers a request with its pool's watchdog for its lifetime. A request made on no pool's
// worker (a tool's) has no watchdog: its connect and read timeouts, each within the deadline,
// bound it.
class Watched {
 public:
  Watched(httplib::Client& client, double seconds)
      : shared_(t_pool),
        request_{&client, Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds))} {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->inFlight.insert(&request_);
    if (shared_->stopping) client.stop();
  }
  ~Watched() {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    shared_->inFlight.erase(&request_);
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
  bool expired() const { return Clock::now() >= request_.deadline; }

 private:
  std::shared_ptr<Shared> shared_;
  InFlight request_;
};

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

// Splits seconds into whole seconds and microseconds: 2.5 becomes 2 and 500000.
void SetTimeout(double seconds, const std::function<void(time_t, time_t)>& set) {
  const double whole = std::floor(seconds);
  set(static_cast<time_t>(whole), static_cast<time_t>((seconds - whole) * 1e6));
}

}  // namespace

HttpResponse HttpClient::Exchange(const HttpRequest& request, Timeouts timeouts) {
  HttpResponse response;
  if (t_pool) {
    std::lock_guard lock(t_pool->mutex);
    if (t_pool->stopping) {
      response.error = request.method + " \"" + request.url + "\" not sent: the game is ending";
      return response;
    }
  }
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
  const double connect = std::min(timeouts.connectSeconds, timeouts.totalSeconds);
  const double read = std::min(timeouts.readSeconds, timeouts.totalSeconds);
  SetTimeout(connect, [&](time_t s, time_t us) { client.set_connection_timeout(s, us); });
  SetTimeout(read, [&](time_t s, time_t us) { client.set_read_timeout(s, us); });
  SetTimeout(read, [&](time_t s, time_t us) { client.set_write_timeout(s, us); });

  httplib::Request req;
  req.method = request.method;
  req.path = target;
  req.headers = httplib::Headers(request.headers.begin(), request.headers.end());
  if (request.method == "POST") {
    req.body = request.body;
    if (!request.contentType.empty()) req.set_header("Content-Type", request.contentType);
  }
  const Watched watched(client, timeouts.totalSeconds);
  bool tooLarge = false;
  std::string body;
  req.content_receiver = [&](const char* data, std::size_t size, uint64_t, uint64_t) {
    if (body.size() + size > kMaxAnswerBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, size);
    return !watched.expired();
  };
  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  const bool ok = client.send(req, res, error);
  const std::string failed = request.method + " \"" + request.url + "\" failed: ";
  if (tooLarge) {
    response.error = Str(failed, "the answer is larger than ", kMaxAnswerBytes >> 10,
                         " KiB, far more than any answer the game reads");
  } else if (!ok && watched.expired()) {
    response.error = Str(failed, "no complete answer within ", timeouts.totalSeconds, " s");
  } else if (!ok) {
    response.error = failed + httplib::to_string(error);
  } else {
    response.status = res.status;
    response.body = std::move(body);
  }
  return response;
}

void HttpClient::Run(std::function<void()> job) {
  ServicesSystem::Current().Part<Pool>()->Run(std::move(job));
}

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
  // The job holds copies and its own share of op, so neither depends on the caller staying around.
  Run([op, request, timeouts] { op->Complete(Exchange(request, timeouts)); });
  return op;
}

}  // namespace ra
