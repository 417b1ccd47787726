#pragma once
// The device's secret for the social-network stand-in and the game services: 256 random bits
// in hex, kept in the player's data folder (api::kDeviceSecretFile, readable by the owner
// only). Whoever holds it signs in as this device's accounts, so it is never logged.

#include <string>

namespace ra {

class DeviceSecret {
 public:
  // The secret, created on first use. What the file plainly holds counts: white space (a CRLF
  // line end, a space) and capitals are not damage, and the file is left as it is. A file that
  // holds no secret is logged, kept beside as "<file>.bad" (then ".bad-2", ...: every damaged
  // copy is kept, one of them may be the account's only key) and replaced, and
  // TakeNewIdentityNotice says so once. "" (and logged) when the folder cannot be written or a
  // damaged file cannot be moved aside. Main thread.
  static std::string Get();
  // After Get replaced a damaged secret, once: the text that tells the player they play as a
  // new player now and where the old key is kept. Empty otherwise. Main thread.
  static std::string TakeNewIdentityNotice();
};

}  // namespace ra
