#pragma once
// The advertising client (robot-arena-services /ads): one interstitial request for an ad-unit
// id, answered with the creative's image and the page it leads to, or no fill. The image comes
// with the answer, so a loaded interstitial shows at once.

#include <memory>
#include <string>

#include "platform/engine/AsyncOperation.h"

namespace ra {

class AdsClient {
 public:
  struct Interstitial {
    std::string error;  // empty when the request went through (filled or not)
    bool filled = false;
    std::string creativeId;
    std::string targetUrl;
    std::string image;  // PNG bytes
  };
  static std::shared_ptr<Async<Interstitial>> LoadInterstitial(const std::string& adUnitId);
};

}  // namespace ra
