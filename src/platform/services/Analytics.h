#pragma once
// The analytics client. Each event is appended as one JSON line, stamped with the UTC time,
// to `analytics.jsonl` in the player's data folder (Application::persistentDataPath()); the
// file is the queue that a later sender ships to the analytics service. Lines look like
//   {"event":"progression","status":"Start","name":"7","score":240,"time":"2024-05-01T10:00:00.123Z"}
//   {"event":"resource","flow":"Sink","currency":"Diamonds","amount":150.0,"itemType":"Gem",
//    "itemId":"","time":"..."}
//   {"event":"ad","action":"Show","adType":"Interstitial","network":"admob","placement":"...",
//    "time":"..."}
// A file that cannot be written is logged (once until writing works again) and the event is
// dropped; the game goes on. Main thread only.
//
// Upload() ships the queue to the services' analytics ingest; events leave the device only
// once the service has stored them.

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/AsyncOperation.h"

namespace ra {

class Analytics {
 public:
  enum class ProgressionStatus { Start, Complete, Fail };
  enum class ResourceFlowType { Source, Sink };
  enum class AdAction { Show };
  enum class AdType { Interstitial };

  // Marks the start of a session in the queue ({"event":"initialize"}).
  static void Initialize();
  static void NewProgressionEvent(ProgressionStatus status, std::string_view name, int score);
  // `amount` is positive for both flows: the flow says which way the currency went.
  static void NewResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                               std::string_view itemType, std::string_view itemId);
  static void NewAdEvent(AdAction action, AdType type, std::string_view network,
                         std::string_view placement);

  struct UploadResult {
    std::string error;  // empty when everything queued was stored
    int sent = 0;       // events the service stored
    int skipped = 0;    // queue lines that were not an event (a torn write), dropped
  };
  // Sends the queued events in batches; what was stored is removed from the device, the rest
  // is sent first by the next upload. One upload at a time: a second one while the first is
  // in flight completes at once with an error and sends nothing.
  static std::shared_ptr<Async<UploadResult>> Upload();
};

}  // namespace ra
