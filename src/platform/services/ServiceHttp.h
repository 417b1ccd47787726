#pragma once
// Calls to robot-arena-services from the game. A client method captures what it needs on the
// main thread (the services' address from the config, the secrets it holds), runs the call on
// a worker thread and completes an Async that a routine awaits, so answers reach the game on
// the main thread during the frame and a slow service never stalls one.
//
// The address and timeouts are build settings: config "services": "url" (default
// http://127.0.0.1:8080), "connectTimeoutSeconds", "readTimeoutSeconds".

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/engine/AsyncOperation.h"
#include "platform/services/HttpClient.h"

namespace ra {

struct ServiceReply {
  int status = 0;       // the HTTP status; 0 when no answer came
  nlohmann::json json;  // the answer's JSON body; null when it is none
  std::string body;     // the answer's body as received
  std::string error;    // empty on success (2xx); else the error report: status and reason
  bool ok() const { return error.empty(); }
};

class ServiceHttp {
 public:
  struct Endpoint {
    std::string baseUrl;  // "http://host:port"
    HttpClient::Timeouts timeouts;
  };
  // The configured services; main thread (it reads the config).
  static Endpoint Configured();

  // One blocking exchange; worker threads only. `pathAndQuery` starts with one of the api
  // paths. A null `body` sends none.
  static ServiceReply Exchange(const Endpoint& endpoint, const std::string& method,
                               const std::string& pathAndQuery, const std::string& bearer,
                               const nlohmann::json& body = nullptr);

  // Runs `job` on a worker thread; the Async completes with its value. T has an `error`
  // text: an answer the job could not read (an exception) completes it with that error.
  template <class T>
  static std::shared_ptr<Async<T>> Run(std::function<T()> job) {
    auto op = std::make_shared<Async<T>>();
    HttpClient::Run([op, job = std::move(job)] {
      try {
        op->Complete(job());
      } catch (const std::exception& e) {
        T failed{};
        failed.error = std::string("unreadable answer from the services: ") + e.what();
        op->Complete(std::move(failed));
      }
    });
    return op;
  }
  // The common case: one exchange, its reply as the result.
  static std::shared_ptr<Async<ServiceReply>> Call(const std::string& method,
                                                   const std::string& pathAndQuery,
                                                   const std::string& bearer,
                                                   const nlohmann::json& body = nullptr);

  // Percent-encoding of a query value.
  static std::string Escape(std::string_view value);
};

}  // namespace ra
