#pragma once
// GoogleMobileAdsScript: full-screen interstitials between games. It keeps one interstitial
// loaded from the services' ad unit, counts game ends (not cleared levels) and shows the loaded
// one at the fourth game end since the last shown, reporting it to analytics with the live unit
// as placement. An interstitial not loaded by then is requested anew and the count stays, so
// the next game end tries again. The interstitial is the creative's picture over the whole
// screen with a close button.

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/services/AdsClient.h"
#include "platform/ui/Image.h"

namespace ra::game {

class GoogleMobileAdsScript : public Behaviour {
 public:
  static constexpr int kGamesPerAd = 4;
  // Game ends counted since the last interstitial shown; per run, not saved.
  static inline int GameOverCount = 0;

  // --- scene settings ------------------------------------------------------------------------
  std::string interstitialIDAndroid;                          // the live unit; also the placement
  std::string interstitialIDAndroid_t = "test-interstitial";  // the services' test unit
  bool useTestAds = true;
  Ref<GameObject> interstitialScreen;  // shown with the creative, hidden by its close button
  Ref<Image> interstitialImage;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void RequestInterstitial();
  void ShowInterstitial();
  void CloseInterstitial();
  // The most recent request has come back with a picture.
  bool IsLoaded() const { return loaded_ != nullptr; }

 private:
  Coroutine Load(std::shared_ptr<Async<AdsClient::Interstitial>> op);
  std::shared_ptr<Texture2D> loaded_;
  int request_ = 0;  // answers of replaced requests are dropped
};

}  // namespace ra::game
