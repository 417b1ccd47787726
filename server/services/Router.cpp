/*
 * Keeps the routes in one vector and finds the handler for a request from it, turning whatever the
 * handler throws into an answer. A route's index is its position in that vector, and the same
 * number names it in the metrics. Dispatch uses a pointer into the vector that a later Add could
 * leave dangling, so routes are registered before requests are served.
 */
#include "Router.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "Wire.h"

namespace ra::services {

// Adding the same method and path twice makes the exact lookup use the later route, since the map
// entry is overwritten.
void Router::Add(const std::string& method, const std::string& path, Handler handler) {
  exact_[method + " " + path] = routes_.size();
  routes_.push_back({method, path, std::move(handler), routes_.size()});
}

void Router::AddPrefix(const std::string& method, const std::string& prefix, Handler handler) {
  prefixes_.push_back(routes_.size());
  routes_.push_back({method, prefix, std::move(handler), routes_.size()});
}

void Router::Seal() {
  std::vector<std::string> names;
  for (const Route& r : routes_) names.push_back(r.method + " " + r.path);
  metrics_.SetRoutes(std::move(names));
}

const Router::Route* Router::Find(const Request& request, bool& pathKnown) const {
  pathKnown = false;
  if (auto it = exact_.find(request.method + " " + request.path); it != exact_.end())
    return &routes_[it->second];
  // A match with another method does not end the search, because a later route may take this one.
  // With only a GET prefix matching, a POST falls through with pathKnown set and gets 405.
  for (const Route& r : routes_) {
    const bool matches = r.path == request.path || (std::find(prefixes_.begin(), prefixes_.end(),
                                                              r.index) != prefixes_.end() &&
                                                    request.path.starts_with(r.path));
    if (!matches) continue;
    if (r.method == request.method) return &r;
    pathKnown = true;
  }
  return nullptr;
}

Response Router::Dispatch(Request& request) {
  const auto start = std::chrono::steady_clock::now();
  bool pathKnown = false;
  const Route* route = Find(request, pathKnown);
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
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Requests without a route are counted under routes_.size(), one past the last real index.
  metrics_.CountRequest(route ? route->index : routes_.size(), response.status, seconds);
  return response;
}

}  // namespace ra::services
