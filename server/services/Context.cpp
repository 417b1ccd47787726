/*
 * Checks a device's secret and applies the sign-in limits before a service looks the device up.
 */
#include "Context.h"

#include "Secrets.h"
#include "Wire.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

std::string Context::DeviceSignIn(const Request& request, const nlohmann::json& body,
                                  std::string_view service) const {
  const std::string secret = Wire::Text(body, api::kDeviceSecret, 64);
  if (!Wire::IsHex(secret, 32))
    throw HttpError(400, "\"deviceSecret\" must be 64 lower-case hex digits");
  const std::string hash = Secrets::Sha256Hex(secret);
  const auto window = std::chrono::minutes(10);
  const std::string prefix(service);
  // For "games" the keys start with "games-address:" and "games-account:". The account key uses
  // the hash, which keeps the secret out of the limiter.
  Limit(prefix + "-address:" + request.address, options.signInsPerAddress, window,
        "sign-ins from this address");
  Limit(prefix + "-account:" + hash, options.signInsPerAccount, window, "sign-ins of this account");
  return hash;
}

}  // namespace ra::services
