/*
 * Keeps a table of routes and carries each request from lookup to a counted answer. Registration
 * fills the table and gives each route a lane; Handle then finds the route, asks its lane, and
 * either answers on the calling thread or queues a job for the read or write pool. Jobs hold
 * pointers into the route table, so routes must all be added before the first request is handled:
 * a later Add could reallocate the vector under them.
 */
#include "Router.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>

#include "Wire.h"

namespace ra::services {

namespace {

Router::LaneOf ByMethod(const std::string& method) {
  const Lane lane = method == "GET" ? Lane::kRead : Lane::kWrite;
  return [lane](const Request&) { return lane; };
}

}  // namespace

void Router::Add(const std::string& method, const std::string& path, Handler handler) {
  // The size before the push is the new route's index: the third route added gets 2, here and in
  // its own `index`.
  exact_[method + " " + path] = routes_.size();
  routes_.push_back({method, path, std::move(handler), routes_.size(), ByMethod(method)});
}

void Router::AddInline(const std::string& method, const std::string& path, Handler handler) {
  Add(method, path, std::move(handler));
  // Relies on Add having just appended the route, so back() is the one to override.
  routes_.back().lane = [](const Request&) { return Lane::kInline; };
}

// Only exact routes can be named here, since AddPrefix makes no entry in `exact_`.
void Router::SetLane(const std::string& method, std::string_view path, LaneOf lane) {
  const auto it = exact_.find(method + " " + std::string(path));
  assert(it != exact_.end() && "SetLane names a route that was not added");
  routes_[it->second].lane = std::move(lane);
}

void Router::AddPrefix(const std::string& method, const std::string& prefix, Handler handler) {
  prefixes_.push_back(routes_.size());
  routes_.push_back({method, prefix, std::move(handler), routes_.size(), ByMethod(method)});
}

void Router::Seal() {
  std::vector<std::string> names;
  // Names go in index order, because Count reports a route by that same index.
  for (const Route& r : routes_) names.push_back(r.method + " " + r.path);
  metrics_.SetRoutes(std::move(names));
}

const Router::Route* Router::Find(const Request& request, bool& pathKnown) const {
  pathKnown = false;
  if (auto it = exact_.find(request.method + " " + request.path); it != exact_.end())
    return &routes_[it->second];
  // Reached when no exact route has this method and path. Prefixes are tried in the order added,
  // so the first match wins, not the longest.
  for (const Route& r : routes_) {
    const bool matches = r.path == request.path || (std::find(prefixes_.begin(), prefixes_.end(),
                                                              r.index) != prefixes_.end() &&
                                                    request.path.starts_with(r.path));
    if (!matches) continue;
    if (r.method == request.method) return &r;
    // Keep looking: a later route may take this path with the request's method.
    pathKnown = true;
  }
  return nullptr;
}

void Router::Handle(Request request, Reply reply) {
  const auto arrived = Clock::now();
  bool pathKnown = false;
  const Route* route = Find(request, pathKnown);
  // An unmatched request needs no handler, so its 404 or 405 skips the queues.
  const Lane lane = route ? route->lane(request) : Lane::kInline;
  if (lane == Lane::kInline) return reply(Answer(route, pathKnown, request, arrived));
  // `reply` is copied, not moved, because the busy answer below still needs it when the pool
  // refuses the job.
  WorkerPool::Job job = [this, route, arrived, request = std::move(request), reply]() mutable {
    reply(Answer(route, false, request, arrived));
  };
  if ((lane == Lane::kRead ? reads_ : writes_).TrySubmit(std::move(job))) return;
  Response busy = Wire::Error(503, "the service is busy; try again in a second");
  busy.headers.emplace_back("Retry-After", "1");
  Count(route, busy, arrived);
  reply(std::move(busy));
}

Response Router::Answer(const Route* route, bool pathKnown, Request& request,
                        Clock::time_point arrived) {
  Response response;
  if (!route) {
    response = pathKnown ? Wire::Error(405, "this path does not take " + request.method)
                         : Wire::Error(404, "no such path: " + request.path);
  } else {
    try {
      response = route->handler(request);
    } catch (const HttpError& e) {
      response = Wire::Error(e.status(), e.what());
      if (e.retryAfterSeconds() > 0)
        response.headers.emplace_back("Retry-After", std::to_string(e.retryAfterSeconds()));
    } catch (const std::exception& e) {
      // Store and library messages hold no secret (only hashes reach the store), but they are
      // internal: the log gets them, the caller does not.
      std::fprintf(stderr, "robot-arena-services: %s %s failed: %s\n", request.method.c_str(),
                   route->path.c_str(), e.what());
      response = Wire::Error(500, "the service failed; try again later");
    }
  }
  Count(route, response, arrived);
  return response;
}

void Router::Count(const Route* route, const Response& response, Clock::time_point arrived) {
  const double seconds = std::chrono::duration<double>(Clock::now() - arrived).count();
  // Unmatched requests share the index one past the last route: with 40 routes, 40.
  metrics_.CountRequest(route ? route->index : routes_.size(), response.status, seconds);
}

}  // namespace ra::services
