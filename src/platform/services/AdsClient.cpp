/*
 * Fetches an interstitial inside one ServiceHttp job, with a GET for the ad's description and then
 * a GET for its picture. The result is marked filled only after both have succeeded, so a caller
 * can tell a filled ad, no fill (no error) and a failure (error set) apart.
 */
#include "platform/services/AdsClient.h"

#include "platform/engine/Strings.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

std::shared_ptr<Async<AdsClient::Interstitial>> AdsClient::LoadInterstitial(
    const std::string& adUnitId) {
  return ServiceHttp::Run<Interstitial>([endpoint = ServiceHttp::Configured(), adUnitId] {
    Interstitial ad;
    const ServiceReply r = ServiceHttp::Exchange(
        endpoint, "GET",
        Str(api::kAdsInterstitialPath, "?", api::kAdUnitId, "=", ServiceHttp::Escape(adUnitId)),
        "");
    if (!r.ok() || r.status == 204) {
      ad.error = r.error;  // no fill is no error
      return ad;
    }
    ad.creativeId = ServiceHttp::Text(r.json, api::kCreativeId);
    ad.targetUrl = ServiceHttp::Text(r.json, api::kTargetUrl);
    const std::string imageUrl = ServiceHttp::Text(r.json, api::kImageUrl);
    // The services give the image as a path of their own; only that is fetched.
    if (!imageUrl.starts_with(api::kAdsCreativePrefix)) {
      ad.error = Str("interstitial for ", adUnitId, ": the image is not one of the services'");
      return ad;
    }
    // A failure here leaves creativeId and targetUrl set, so it is filled, not those fields, that
    // says whether there is an ad to show.
    const ServiceReply image = ServiceHttp::Exchange(endpoint, "GET", imageUrl, "");
    if (!image.ok()) {
      ad.error = image.error;
      return ad;
    }
    ad.image = image.body;
    ad.filled = true;
    return ad;
  });
}

}  // namespace ra
