#include "platform/services/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"

namespace ra {

namespace {

bool g_failing = false;  // the last write failed and was reported

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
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

void Append(nlohmann::json event) {
  event["time"] = UtcNow();
  const auto file = Application::persistentDataPath() / "analytics.jsonl";
  std::ofstream out(file, std::ios::app);
  out << event.dump() << '\n' << std::flush;
  if (!out) {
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

}  // namespace ra
