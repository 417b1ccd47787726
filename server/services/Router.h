#pragma once
// Maps a request to its route by method and path (exact paths first, then prefixes), answers
// refusals thrown as HttpError with {"error": ...}, and counts every answer in the metrics
// under its route. Unknown paths get 404, a known path with another method 405, and an
// unexpected failure 500 with no detail (the detail goes to the server's own log).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Http.h"
#include "Metrics.h"

namespace ra::services {

class Router {
 public:
  using Handler = std::function<Response(Request&)>;

  explicit Router(Metrics& metrics) : metrics_(metrics) {}
  void Add(const std::string& method, const std::string& path, Handler handler);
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
  Response Dispatch(Request& request);

 private:
  struct Route {
    std::string method;
    std::string path;
    Handler handler;
    std::size_t index;
  };
  const Route* Find(const Request& request, bool& pathKnown) const;

  Metrics& metrics_;
  std::vector<Route> routes_;
  std::unordered_map<std::string, std::size_t> exact_;  // "GET /time" -> index
  std::vector<std::size_t> prefixes_;
};

}  // namespace ra::services
