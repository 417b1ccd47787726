#pragma once
// Maps a request to its route by method and path (exact paths first, then prefixes), runs it in
// its lane (below),
// answers refusals thrown as HttpError with {"error": ...}, and counts every answer in the
// metrics under its route, the time it waited for a worker included. Unknown paths get 404, a
// known path with another method 405, a full worker queue 503 with Retry-After, and an
// unexpected failure 500 with no detail (the detail goes to the server's own log).

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Http.h"
#include "Metrics.h"
#include "WorkerPool.h"

namespace ra::services {

// Where a request runs: two worker pools, one for work that only reads the store and one for
// work that writes, so reads go on while every writer waits for the store (SQLite has one
// writer); or the I/O thread itself, for the few routes that never touch the store.
enum class Lane { kInline, kRead, kWrite };

class Router {
 public:
  using Handler = std::function<Response(Request&)>;
  using LaneOf = std::function<Lane(const Request&)>;

  Router(Metrics& metrics, WorkerPool& reads, WorkerPool& writes)
      : metrics_(metrics), reads_(reads), writes_(writes) {}
  // GET routes run in the read lane, the others in the write lane, unless SetLane says else.
  void Add(const std::string& method, const std::string& path, Handler handler);
  // A route that never touches the store nor blocks: answered however busy the workers are.
  void AddInline(const std::string& method, const std::string& path, Handler handler);
  // The lane of an added route, chosen per request (a cloud function by its name).
  void SetLane(const std::string& method, std::string_view path, LaneOf lane);
  // A member function of a route group as the handler.
  template <class Group>
  void Add(const std::string& method, std::string_view path, Group* group,
           Response (Group::*route)(Request&)) {
    Add(method, std::string(path), [group, route](Request& r) { return (group->*route)(r); });
  }
  // Every path that starts with `prefix`.
  void AddPrefix(const std::string& method, const std::string& prefix, Handler handler);
  // Hands the route names to the metrics; call once after the last Add.
  void Seal();
  // HttpServer's handler.
  void Handle(Request request, Reply reply);

 private:
  using Clock = std::chrono::steady_clock;
  struct Route {
    std::string method;
    std::string path;
    Handler handler;
    std::size_t index;
    LaneOf lane;
  };
  const Route* Find(const Request& request, bool& pathKnown) const;
  // Runs `route` (none: 404 or 405) and counts the answer from `arrived` on.
  Response Answer(const Route* route, bool pathKnown, Request& request, Clock::time_point arrived);
  void Count(const Route* route, const Response& response, Clock::time_point arrived);

  Metrics& metrics_;
  WorkerPool& reads_;
  WorkerPool& writes_;
  std::vector<Route> routes_;
  std::unordered_map<std::string, std::size_t> exact_;  // "GET /time" -> index
  std::vector<std::size_t> prefixes_;
};

}  // namespace ra::services
