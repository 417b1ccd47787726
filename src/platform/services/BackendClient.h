#pragma once
// The game backend's client: accounts, player statistics, friends, cloud functions. Only the
// is-signed-in query exists so far; signing in arrives with the account feature, and until
// then no player is ever signed in, so nothing that needs a session starts.

namespace ra {

class BackendClient {
 public:
  static bool IsSignedIn();
};

}  // namespace ra
