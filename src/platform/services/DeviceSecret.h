#pragma once
// The device's secret for the social-network stand-in and the game services: 256 random bits
// in hex, kept in the player's data folder (api::kDeviceSecretFile, readable by the owner
// only). Whoever holds it signs in as this device's accounts, so it is never logged.

#include <string>

namespace ra {

class DeviceSecret {
 public:
  // The secret, created on first use. A file that does not hold a secret is logged, kept
  // beside as "<file>.bad" for a look, and replaced. "" (and logged) when the folder cannot
  // be written. Main thread.
  static std::string Get();
};

}  // namespace ra
