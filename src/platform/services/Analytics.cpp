#include "platform/services/Analytics.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

constexpr const char* kQueueFile = "analytics.jsonl";
constexpr const char* kSendingFile = "analytics-sending.jsonl";  // the batch of an upload
constexpr std::size_t kBatch = 500;                              // the ingest's most per call

bool g_failing = false;  // the last write failed and was reported

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // strftime has no field for milliseconds, so they are taken separately: 1714557600123 ms since
  // the epoch leaves 123, printed as ".123Z" after the seconds.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
  return out;
}

// The queue file, kept open between events: an event costs one write instead of an open, a
// write and a close (a burst of pickups is a burst of events). Opened again when the file at
// the path is no longer the open one: another data folder, an upload that renamed the queue
// into its batch, a tool that removed it.
class QueueFile {
 public:
  ~QueueFile() { Close(); }
  // Appends `line` and hands it to the kernel (a killed game keeps it); false on failure.
  bool Append(const std::filesystem::path& path, const std::string& line) {
    struct stat now {};
    const bool same = file_ && path == path_ && ::stat(path.c_str(), &now) == 0 &&
                      now.st_dev == dev_ && now.st_ino == ino_;
    if (!same && !Open(path)) return false;
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0)
      return true;
    Close();  // a failed write leaves the stream in error: open afresh next time
    return false;
  }

 private:
  bool Open(const std::filesystem::path& path) {
    Close();
    file_ = std::fopen(path.c_str(), "a");
    struct stat st {};
    if (!file_ || ::fstat(fileno(file_), &st) != 0) {
      Close();
      return false;
    }
    path_ = path;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return true;
  }
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

void Append(nlohmann::json event) {
  static QueueFile queue;
  event["time"] = UtcNow();
  const auto file = Application::persistentDataPath() / kQueueFile;
  if (!queue.Append(file, event.dump() + '\n')) {
    if (!g_failing)
      Debug::LogError(Str("analytics: cannot append to ", file.string(),
                          "; events are dropped until the data folder is writable"));
    g_failing = true;
    return;
  }
  g_failing = false;
}

const char* Name(Analytics::ProgressionStatus s) {
  switch (s) {
    case Analytics::ProgressionStatus::Start:
      return "Start";
    case Analytics::ProgressionStatus::Complete:
      return "Complete";
    case Analytics::ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "?";
}
const char* Name(Analytics::AdAction a) {
  switch (a) {
    case Analytics::AdAction::Show:
      return "Show";
  }
  return "?";
}
const char* Name(Analytics::AdType t) {
  switch (t) {
    case Analytics::AdType::Interstitial:
      return "Interstitial";
  }
  return "?";
}

}  // namespace

void Analytics::Initialize() { Append({{"event", "initialize"}}); }

void Analytics::NewProgressionEvent(ProgressionStatus status, std::string_view name, int score) {
  Append({{"event", "progression"}, {"status", Name(status)}, {"name", name}, {"score", score}});
}

void Analytics::NewResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId) {
  // JSON numbers are kept as doubles, so the float is widened: 150 is written as 150.0, but 0.1f
  // as 0.10000000149011612.
  Append({{"event", "resource"},
          {"flow", flow == ResourceFlowType::Source ? "Source" : "Sink"},
          {"currency", currency},
          {"amount", amount},
          {"itemType", itemType},
          {"itemId", itemId}});
}

void Analytics::NewAdEvent(AdAction action, AdType type, std::string_view network,
                           std::string_view placement) {
  Append({{"event", "ad"},
          {"action", Name(action)},
          {"adType", Name(type)},
          {"network", network},
          {"placement", placement}});
}

std::shared_ptr<Async<Analytics::UploadResult>> Analytics::Upload() {
  static std::atomic<bool> uploading{false};
  // exchange tests and claims the flag in one step, so of two callers only one can see false and
  // go on.
  if (uploading.exchange(true)) {
    auto busy = std::make_shared<Async<UploadResult>>();
    busy->Complete({"analytics: an upload is still in flight", 0, 0});
    return busy;
  }
  // The queue becomes the batch being sent in one rename, so events the game adds meanwhile go
  // to a new queue; a batch left by a failed upload goes first.
  const auto folder = Application::persistentDataPath();
  const auto queue = folder / kQueueFile;
  const auto sending = folder / kSendingFile;
  std::error_code ec;
  // This runs in the caller before the job starts, so it cannot fall in the middle of an Append on
  // the main thread. When a batch is left over, the queue stays where it is, and its events wait
  // for the upload after this one.
  if (!std::filesystem::exists(sending, ec) && std::filesystem::exists(queue, ec))
    std::filesystem::rename(queue, sending, ec);
  return ServiceHttp::Run<UploadResult>([endpoint = ServiceHttp::Configured(), sending] {
    // Frees the flag on every way out of the job, the early return and exceptions included.
    // Declared first, it is destroyed last, when the batch file is already closed.
    struct Release {
      ~Release() { uploading = false; }
    } release;
    UploadResult result;
    std::ifstream in(sending);
    if (!in) return result;  // nothing queued
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);) {
      // Without exceptions a malformed line parses to a discarded value, which is no object and so
      // counts as skipped, as does valid JSON such as 7. An empty line is passed over uncounted.
      auto event = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
      if (event.is_object())
        events.push_back(std::move(event));
      else if (!line.empty())
        ++result.skipped;
    }
    in.close();
    std::size_t done = 0;
    while (done < events.size()) {
      // 1200 events go out as 500, 500 and 200. If the second call fails, done stays at 500 and
      // events 500 to 1199 are written back.
      const std::size_t count = std::min(kBatch, events.size() - done);
      const ServiceReply r = ServiceHttp::Exchange(
          endpoint, "POST", std::string(api::kAnalyticsPath), "",
          {{api::kEvents,
            std::vector<nlohmann::json>(events.begin() + done, events.begin() + done + count)}});
      if (!r.ok()) {
        result.error = r.error;
        break;
      }
      done += count;
      result.sent += static_cast<int>(count);
    }
    // What the service stored leaves the batch; the rest waits for the next upload.
    std::error_code ec;
    // Also true when no line held an event (0 == 0), so a batch of nothing but torn lines is
    // removed and does not hold up the queue.
    if (done == events.size()) {
      std::filesystem::remove(sending, ec);
    } else {
      std::ofstream rest(sending, std::ios::trunc);
      for (std::size_t i = done; i < events.size(); ++i) rest << events[i].dump() << '\n';
    }
    return result;
  });
}

}  // namespace ra
