#pragma once
// Secrets that stand for someone: social access tokens, session tickets, game-services tokens.
// Issued as 256 random bits, stored as their SHA-256 with an owner, a kind, an expiry and a
// revoked flag, so a revocation holds across restarts and processes. This is the one place
// that turns a request's bearer secret into the caller's id.

#include <string>
#include <string_view>

#include "Http.h"
#include "Store.h"

namespace ra::services {

enum class SecretKind { kSocial, kSession, kGames };

class Auth {
 public:
  struct Issued {
    std::string secret;  // handed to the caller once, never stored or logged
    long long expiresAt = 0;
  };
  struct Caller {
    std::string id;     // the owner: social user id, backend player id or games player id
    std::string appId;  // the application a social token was issued for
  };

  static Issued Issue(StoreSession& session, SecretKind kind, const std::string& owner,
                      const std::string& appId, long long lifetimeSeconds);
  // The owner of `secret` when it is of `kind`, unexpired and not revoked; 401 otherwise (the
  // same answer for every reason, so a prober learns nothing).
  static Caller Check(StoreSession& session, std::string_view secret, SecretKind kind);
  static Caller Check(StoreSession& session, const Request& request, SecretKind kind) {
    return Check(session, request.authorization, kind);
  }
  static void Revoke(StoreSession& session, std::string_view secret, SecretKind kind);
  static long long Now();  // Unix seconds
  static long long NowMicros();
};

}  // namespace ra::services
