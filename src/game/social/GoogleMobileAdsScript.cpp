/*
 * Runs a cycle of load, count and show for interstitials. RequestInterstitial drops the held
 * picture and starts Load, which fills loaded_ if a usable picture arrives; each OnGameEnded runs
 * ShowInterstitial, which counts and either shows loaded_ or requests again. GameOverCount is
 * static and outlives the component, while loaded_ and request_ belong to it.
 */
#include "game/social/GoogleMobileAdsScript.h"

#include <utility>

#include "game/seams/MatchEvents.h"
#include "game/seams/OnlineServices.h"
#include "game/social/ProfilePicture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/services/Analytics.h"

namespace ra::game {

void GoogleMobileAdsScript::OnEnable() {
  MatchEvents::OnGameEnded.Add(this, &GoogleMobileAdsScript::ShowInterstitial);
}

void GoogleMobileAdsScript::OnDisable() {
  MatchEvents::OnGameEnded.Remove(this, &GoogleMobileAdsScript::ShowInterstitial);
}

void GoogleMobileAdsScript::Start() { RequestInterstitial(); }

void GoogleMobileAdsScript::RequestInterstitial() {
  loaded_ = nullptr;
  // Raised before Load starts, so that Load takes the new number and an earlier one still waiting
  // no longer matches.
  ++request_;
  if (!OnlineServices::Active() || !isActiveAndEnabled()) return;
  StartCoroutine(Load(
      AdsClient::LoadInterstitial(useTestAds ? interstitialIDAndroid_t : interstitialIDAndroid)));
}

Coroutine GoogleMobileAdsScript::Load(std::shared_ptr<Async<AdsClient::Interstitial>> op) {
  const int request = request_;
  const AdsClient::Interstitial ad = co_await op;
  // A newer request was made during the wait; storing this answer would overwrite that request's
  // result.
  if (request != request_) co_return;
  if (!ad.error.empty() || !ad.filled) {
    Debug::LogWarning("GoogleMobileAdsScript: no interstitial loaded: " +
                      (ad.error.empty() ? std::string("no fill") : ad.error));
    co_return;
  }
  auto texture = std::make_shared<Texture2D>(1, 1);
  std::string error;
  if (!texture->LoadImage({ad.image.begin(), ad.image.end()}, &error)) {
    Debug::LogWarning("GoogleMobileAdsScript: the creative " + ad.creativeId +
                      " is not a picture: " + error);
    co_return;
  }
  loaded_ = std::move(texture);
}

void GoogleMobileAdsScript::ShowInterstitial() {
  ++GameOverCount;
  Debug::Log(Str("GameOver Count is ", GameOverCount));
  if (GameOverCount < kGamesPerAd) return;
  // The count isn't reset here. With nothing loaded at the fourth end, the count stays 4 and a
  // request goes out; the fifth end makes it 5 and shows the picture if it has arrived, or else
  // replaces the request with another.
  if (!IsLoaded()) {
    RequestInterstitial();
    return;
  }
  Analytics::NewAdEvent(Analytics::AdAction::Show, Analytics::AdType::Interstitial, "admob",
                        interstitialIDAndroid);
  GameOverCount = 0;
  // Shown, it is used up: the next one is asked for by a later fourth game end.
  if (interstitialImage) interstitialImage->sprite = PictureSprite(std::exchange(loaded_, nullptr));
  if (interstitialScreen) interstitialScreen->SetActive(true);
}

void GoogleMobileAdsScript::CloseInterstitial() {
  if (interstitialScreen) interstitialScreen->SetActive(false);
}

}  // namespace ra::game
