#pragma once
// Push delivery: device tokens, one server-sent-event stream per token, store and forward.
//
// A push is a row per device of the receiving player; after the raising transaction commits,
// Wake() notifies every services process on the store (LISTEN/NOTIFY carries only the device's
// token hash). The process holding that device's stream writes the rows it has not written to
// that stream yet, oldest first, each as an event whose id is the row's.
//
// A write that succeeded says nothing about the device having read it (a dead connection
// still takes bytes), so a push counts as delivered only when the device acknowledges it: a
// stream opened with Last-Event-ID N marks the device's pushes up to N delivered and starts
// after N. Delivery is thus at least once; a device that connects gets what waited for it, up
// to api::kPushKeepDays old.

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "Http.h"
#include "Metrics.h"
#include "Store.h"

namespace ra::services {

class EventStream;
class RateLimiter;
class Router;
class WorkerPool;

class PushHub {
 public:
  // `tokensPerAddress`: new device tokens one address may ask for in 10 minutes.
  PushHub(Store& store, Metrics& metrics, RateLimiter& limits, WorkerPool& workers,
          int tokensPerAddress);
  // Stops the store's listener: once the hub is gone nothing delivers into it.
  ~PushHub();
  PushHub(const PushHub&) = delete;
  PushHub& operator=(const PushHub&) = delete;
  void Register(Router& router);

  // Stores the push for every device registered to `playerId`; returns the devices to Wake.
  std::vector<std::string> Queue(StoreSession& session, const std::string& playerId,
                                 std::string_view title, std::string_view body,
                                 const nlohmann::json& data);
  // The same for one device, by its token hash.
  void QueueToDevice(StoreSession& session, const std::string& tokenHash, std::string_view title,
                     std::string_view body, const nlohmann::json& data);
  // After the transaction that queued has committed.
  void Wake(const std::vector<std::string>& tokenHashes);
  // Lets go of every stream; for shutdown, after the server has stopped and before its I/O
  // context goes (the streams' sockets belong to it).
  void ForgetStreams();

 private:
  Response IssueToken(Request& request);
  Response OpenStream(Request& request);
  // One open stream and the last push id written to it (or acknowledged before it opened).
  struct Open {
    std::shared_ptr<EventStream> stream;
    std::mutex mutex;  // one flush at a time per stream, so events go out in id order
    long long lastSent = 0;
    std::atomic<bool> more{false};  // the last flush sent a full batch: flush again once sent
  };
  void Flush(const std::string& tokenHash);
  void Drop(const std::string& tokenHash, const std::shared_ptr<EventStream>& stream);

  Store& store_;
  Metrics& metrics_;
  RateLimiter& limits_;
  WorkerPool& workers_;
  int tokensPerAddress_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Open>> streams_;  // by token hash
};

}  // namespace ra::services
