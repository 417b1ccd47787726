#include "PushHub.h"

#include "Auth.h"
#include "EventStream.h"
#include "RateLimiter.h"
#include "Router.h"
#include "Secrets.h"
#include "Wire.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr long long kKeepSeconds = api::kPushKeepDays * 24LL * 3600;

}  // namespace

PushHub::PushHub(Store& store, Metrics& metrics, RateLimiter& limits)
    : store_(store), metrics_(metrics), limits_(limits) {
  store_.Transact([](StoreSession& s) {
    s.Exec(Stmt::kPurgePushes, {std::to_string(Auth::Now() - kKeepSeconds)});
  });
  store_.Listen([this](const std::string& tokenHash) { Flush(tokenHash); });
}

void PushHub::Register(Router& router) {
  router.Add("POST", std::string(api::kPushTokenPath),
             [this](Request& r) { return IssueToken(r); });
  router.Add("GET", std::string(api::kPushStreamPath),
             [this](Request& r) { return OpenStream(r); });
}

Response PushHub::IssueToken(Request& request) {
  int retry = 0;
  if (!limits_.Allow("push-token:" + request.address, 30, std::chrono::minutes(10), retry))
    throw HttpError(429, "too many push tokens from this address; wait and try again", retry);
  const std::string token = Secrets::NewToken();
  store_.Transact([&](StoreSession& s) {
    s.Exec(Stmt::kInsertPushDevice, {Secrets::Sha256Hex(token), std::to_string(Auth::Now())});
  });
  return Wire::Json({{api::kDeviceToken, token}});
}

Response PushHub::OpenStream(Request& request) {
  if (!Wire::IsHex(request.authorization, 32))
    throw HttpError(401, "send the device token as \"Authorization: Bearer <token>\"");
  const std::string hash = Secrets::Sha256Hex(request.authorization);
  bool known = false;
  store_.Transact([&](StoreSession& s) { known = !s.Exec(Stmt::kFindPushDevice, {hash}).empty(); });
  if (!known) throw HttpError(401, "unknown device token: ask for a new one");
  Response response;
  response.contentType = "text/event-stream";
  response.stream = [this, hash](std::shared_ptr<EventStream> stream) {
    std::shared_ptr<EventStream> replaced;
    {
      std::lock_guard lock(mutex_);
      auto& slot = streams_[hash];
      replaced = std::exchange(slot, stream);
    }
    // A device that reconnects replaces its old stream: pushes go to the newest connection.
    if (replaced) replaced->Close();
    metrics_.StreamOpened();
    stream->Start([this, hash, weak = std::weak_ptr<EventStream>(stream)] {
      metrics_.StreamClosed();
      if (auto s = weak.lock()) Drop(hash, s);
    });
    Flush(hash);
  };
  return response;
}

void PushHub::Drop(const std::string& tokenHash, const std::shared_ptr<EventStream>& stream) {
  std::lock_guard lock(mutex_);
  if (auto it = streams_.find(tokenHash); it != streams_.end() && it->second == stream)
    streams_.erase(it);
}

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
  session.Exec(Stmt::kInsertPush, {tokenHash, payload.dump(), std::to_string(Auth::Now())});
  metrics_.PushQueued();
}

void PushHub::Wake(const std::vector<std::string>& tokenHashes) {
  for (const std::string& hash : tokenHashes) store_.Notify(hash);
}

void PushHub::Flush(const std::string& tokenHash) {
  std::shared_ptr<EventStream> stream;
  {
    std::lock_guard lock(mutex_);
    if (auto it = streams_.find(tokenHash); it != streams_.end()) stream = it->second;
  }
  if (!stream) return;  // that device's stream is held by another process, or none
  Rows claimed;
  store_.Transact([&](StoreSession& s) {
    for (Row& row :
         s.Exec(Stmt::kPendingPushes, {tokenHash, std::to_string(Auth::Now() - kKeepSeconds)}))
      if (!s.Exec(Stmt::kClaimPush, {row[0]}).empty()) claimed.push_back(std::move(row));
  });
  for (const Row& row : claimed) {
    const std::string id = row[0];
    stream->Send(
        "id: " + id + "\nevent: " + std::string(api::kPushEvent) + "\ndata: " + row[1] + "\n\n",
        [this, id](bool ok) {
          if (ok) {
            metrics_.PushDelivered();
            return;
          }
          store_.Transact([&](StoreSession& s) { s.Exec(Stmt::kUnclaimPush, {id}); });
        });
  }
}

}  // namespace ra::services
