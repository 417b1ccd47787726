/*
 * Issues, checks and revokes bearer secrets through the caller's StoreSession, keeping no state of
 * its own. Issue stores a secret's hash with its kind, and Check and Revoke recompute that pair to
 * find it, so all three must hash and name kinds alike.
 */
#include "Auth.h"

#include <chrono>

#include "Secrets.h"
#include "Wire.h"

namespace ra::services {

namespace {

// These names go into stored rows, so renaming one would leave secrets already issued under it
// unfindable.
std::string_view KindName(SecretKind kind) {
  switch (kind) {
    case SecretKind::kSocial:
      return "social";
    case SecretKind::kSession:
      return "session";
    case SecretKind::kGames:
      return "games";
  }
  return "";
}

}  // namespace

long long Auth::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

long long Auth::NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Auth::Issued Auth::Issue(StoreSession& session, SecretKind kind, const std::string& owner,
                         const std::string& appId, long long lifetimeSeconds) {
  Issued issued{Secrets::NewToken(), Now() + lifetimeSeconds};
  session.Exec(Stmt::kInsertSecret, {Secrets::Sha256Hex(issued.secret), KindName(kind), owner,
                                     appId, std::to_string(issued.expiresAt)});
  return issued;
}

Auth::Caller Auth::Check(StoreSession& session, std::string_view secret, SecretKind kind) {
  // Text of the wrong shape is turned away before it costs a hash or a query.
  if (!Wire::IsHex(secret, 32))
    throw HttpError(401, "sign in first: send \"Authorization: Bearer <token>\"");
  const Rows rows = session.Exec(
      Stmt::kFindSecret, {Secrets::Sha256Hex(secret), KindName(kind), std::to_string(Now())});
  if (rows.empty()) throw HttpError(401, "the token is unknown, expired or revoked: sign in again");
  // Relies on kFindSecret selecting the owner first and the application id second.
  return {rows[0][0], rows[0][1]};
}

void Auth::Revoke(StoreSession& session, std::string_view secret, SecretKind kind) {
  session.Exec(Stmt::kRevokeSecret, {Secrets::Sha256Hex(secret), KindName(kind)});
}

}  // namespace ra::services
