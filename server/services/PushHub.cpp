#include "PushHub.h"

#include <cstdio>

#include "Auth.h"
#include "EventStream.h"
#include "RateLimiter.h"
#include "Router.h"
#include "Secrets.h"
#include "Wire.h"
#include "WorkerPool.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr long long kKeepSeconds = api::kPushKeepDays * 24LL * 3600;
constexpr std::size_t kFlushBatch = 32;  // pushes read and sent at a time (under 32 KiB)

}  // namespace

PushHub::PushHub(Store& store, Metrics& metrics, RateLimiter& limits, WorkerPool& workers,
                 int tokensPerAddress)
    : store_(store),
      metrics_(metrics),
      limits_(limits),
      workers_(workers),
      tokensPerAddress_(tokensPerAddress) {
  store_.Transact([](StoreSession& s) {
    const std::string cutoff = std::to_string(Auth::Now() - kKeepSeconds);
    s.Exec(Stmt::kPurgePushes, {cutoff});
    s.Exec(Stmt::kPurgePushDevices, {cutoff});
  });
  // Flushes read the store: on a worker, never on the listening thread (one at a time for
  // every device) or an I/O thread.
  store_.Listen([this](const std::string& tokenHash) {
    workers_.Submit([this, tokenHash] { Flush(tokenHash); });
  });
}

PushHub::~PushHub() { store_.StopListening(); }

void PushHub::Register(Router& router) {
  router.Add("POST", api::kPushTokenPath, this, &PushHub::IssueToken);
  router.Add("GET", api::kPushStreamPath, this, &PushHub::OpenStream);
  // Opening a stream acknowledges what the device has read: a write.
  router.SetLane("GET", api::kPushStreamPath, [](const Request&) { return Lane::kWrite; });
}

Response PushHub::IssueToken(Request& request) {
  int retry = 0;
  if (!limits_.Allow("push-token:" + request.address, tokensPerAddress_, std::chrono::minutes(10),
                     retry))
    throw HttpError(429, "too many push tokens from this address; wait and try again", retry);
  const std::string token = Secrets::NewToken();
  // Only the hash is stored; the token itself is in this answer alone, so a device that loses it
  // has to ask for another.
  store_.Transact([&](StoreSession& s) {
    s.Exec(Stmt::kInsertPushDevice, {Secrets::Sha256Hex(token), std::to_string(Auth::Now())});
  });
  return Wire::Json({{api::kDeviceToken, token}});
}

Response PushHub::OpenStream(Request& request) {
  if (!Wire::IsHex(request.authorization, 32))
    throw HttpError(401, "send the device token as \"Authorization: Bearer <token>\"");
  long long acknowledged = 0;
  if (!request.lastEventId.empty()) {
    try {
      acknowledged = std::stoll(request.lastEventId);
    } catch (const std::exception&) {
      throw HttpError(400, "Last-Event-ID must be the id of a push event");
    }
  }
  const std::string hash = Secrets::Sha256Hex(request.authorization);
  std::size_t newlyRead = 0;  // pushes acknowledged for the first time
  store_.Transact([&](StoreSession& s) {
    const long long now = Auth::Now();
    if (s.Exec(Stmt::kFindPushDevice, {hash, std::to_string(now - kKeepSeconds)}).empty())
      throw HttpError(401, "unknown or expired device token: ask for a new one");
    s.Exec(Stmt::kSeePushDevice, {hash, std::to_string(now)});
    if (acknowledged > 0)
      newlyRead = s.Exec(Stmt::kAcknowledgePushes, {hash, std::to_string(acknowledged)}).size();
  });
  metrics_.PushesDelivered(newlyRead);
  Response response;
  response.contentType = "text/event-stream";
  response.stream = [this, hash, acknowledged](std::shared_ptr<EventStream> stream) {
    auto open = std::make_shared<Open>();
    open->stream = stream;
    open->lastSent = acknowledged;
    std::shared_ptr<Open> replaced;
    {
      std::lock_guard lock(mutex_);
      replaced = std::exchange(streams_[hash], open);
    }
    // A device that reconnects replaces its old stream: pushes go to the newest connection.
    if (replaced) replaced->stream->Close();
    metrics_.StreamOpened();
    stream->Start(
        [this, hash, weak = std::weak_ptr<EventStream>(stream)] {
          metrics_.StreamClosed();
          if (auto s = weak.lock()) Drop(hash, s);
        },
        [this, hash, weak = std::weak_ptr<Open>(open)] {
          if (auto o = weak.lock(); o && o->more.exchange(false))
            workers_.Submit([this, hash] { Flush(hash); });
        });
    workers_.Submit([this, hash] { Flush(hash); });
  };
  return response;
}

// An old stream may report its close after a reconnect has replaced it; comparing the streams
// keeps the new entry in place.
void PushHub::Drop(const std::string& tokenHash, const std::shared_ptr<EventStream>& stream) {
  std::lock_guard lock(mutex_);
  if (auto it = streams_.find(tokenHash); it != streams_.end() && it->second->stream == stream)
    streams_.erase(it);
}

// Writes in the caller's transaction, so the pushes are kept or undone with the caller's other
// changes. Pass the returned hashes to Wake after the commit; before it, Flush would not see the
// rows.
std::vector<std::string> PushHub::Queue(StoreSession& session, const std::string& playerId,
                                        std::string_view title, std::string_view body,
                                        const nlohmann::json& data) {
  std::vector<std::string> devices;
  for (const Row& row : session.Exec(Stmt::kDevicesOfPlayer, {playerId})) {
    QueueToDevice(session, row[0], title, body, data);
    devices.push_back(row[0]);
  }
  return devices;
}

void PushHub::QueueToDevice(StoreSession& session, const std::string& tokenHash,
                            std::string_view title, std::string_view body,
                            const nlohmann::json& data) {
  const nlohmann::json payload{{api::kNotification, {{api::kTitle, title}, {api::kBody, body}}},
                               {api::kData, data}};
  const Rows seq = session.Exec(Stmt::kNextPushSeq, {tokenHash});
  if (seq.empty()) return;  // the device is gone: nobody would read it
  session.Exec(Stmt::kInsertPush,
               {tokenHash, seq[0][0], payload.dump(), std::to_string(Auth::Now())});
  metrics_.PushQueued();
}

void PushHub::Wake(const std::vector<std::string>& tokenHashes) {
  // The pushes are committed: a failed wake-up only delays them to the device's next connect,
  // so the caller's call still succeeded.
  try {
    for (const std::string& hash : tokenHashes) store_.Notify(hash);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "robot-arena-services: waking push streams failed: %s\n", e.what());
  }
}

void PushHub::ForgetStreams() {
  std::lock_guard lock(mutex_);
  streams_.clear();
}

void PushHub::Flush(const std::string& tokenHash) {
  std::shared_ptr<Open> open;
  {
    std::lock_guard lock(mutex_);
    if (auto it = streams_.find(tokenHash); it != streams_.end()) open = it->second;
  }
  if (!open) return;  // that device's stream is held by another process, or none
  std::lock_guard lock(open->mutex);
  // One batch: the stream asks for the next once it has sent this one (its drained handler),
  // so a device that was away long costs a batch of memory, not its whole backlog. A reader
  // that falls behind the pushes coming in is dropped by its stream's queue limit.
  Rows pending;
  // Runs on a worker as the server's own job: a store failure here is logged, never thrown.
  try {
    store_.Read([&](StoreSession& s) {
      pending = s.Exec(Stmt::kPendingPushes,
                       {tokenHash, std::to_string(Auth::Now() - kKeepSeconds),
                        std::to_string(open->lastSent), std::to_string(kFlushBatch)});
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "robot-arena-services: reading pushes for a stream failed: %s\n",
                 e.what());
    return;
  }
  // Before the first send: the stream may drain before the loop ends.
  open->more = pending.size() == kFlushBatch;
  for (const Row& row : pending) {
    open->lastSent = std::stoll(row[0]);
    open->stream->Send("id: " + row[0] + "\nevent: " + std::string(api::kPushEvent) +
                       "\ndata: " + row[1] + "\n\n");
  }
}

}  // namespace ra::services
