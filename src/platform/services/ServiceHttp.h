#pragma once
// Calls to robot-arena-services from the game. A client method captures what it needs on the
// main thread (the services' address from the config, the secrets it holds), runs the call on
// a worker thread and completes an Async that a routine awaits, so answers reach the game on
// the main thread during the frame and a slow service never stalls one.
//
// The address and timeouts are build settings: config "services": "url" (default
// http://127.0.0.1:8080), "connectTimeoutSeconds", "readTimeoutSeconds",
// "requestTimeoutSeconds" (the whole call).

#include <functional>
#include <limits>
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
  std::string reason;   // a refusal's own words (the services' {"error"}); empty when none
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

  // Fields of an answer, or of an entry in one of its lists. An absent field, or any field of
  // an answer without a body (null), reads as empty: a failed call's answer reads that way too.
  // A field of the wrong type, an entry that is no object or a list that is no array throws
  // naming the field, and Run makes that the call's error: a garbled answer fails the call
  // rather than passing for an empty one.
  static std::string Text(const nlohmann::json& object, std::string_view key);
  static bool Flag(const nlohmann::json& object, std::string_view key);
  // A whole number that fits T; 0 when absent.
  template <class T>
  static T Integer(const nlohmann::json& object, std::string_view key) {
    return static_cast<T>(
        IntegerIn(object, key, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
  // The entries of a list field; none when absent.
  static const nlohmann::json& List(const nlohmann::json& object, std::string_view key);

 private:
  // The field, or null when absent; throws when `object` is neither an object nor null.
  static const nlohmann::json& Member(const nlohmann::json& object, std::string_view key);
  static long long IntegerIn(const nlohmann::json& object, std::string_view key, long long min,
                             long long max);
};

}  // namespace ra
