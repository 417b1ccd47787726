/*
 * Answers the social requests for sign-in, sign-out, renaming and the profile and picture graph.
 * Sign-in exchanges a device secret for an access token, and the other three handlers check that
 * token inside the same store call as the work it permits. Handlers share nothing but the Context,
 * so what must last between requests lives in the store. Replies are built from values the store
 * lambdas copy out.
 */
#include "SocialRoutes.h"

#include "Auth.h"
#include "Avatar.h"
#include "Router.h"
#include "Secrets.h"
#include "Wire.h"
#include "platform/services/api/ServicesApi.h"

namespace ra::services {

namespace {

constexpr std::size_t kMaxNameBytes = 25;

// The first name is the text before the first space: "Ann Lee" gives "Ann". Without a space,
// find() returns npos and substr() keeps the whole name.
nlohmann::json Me(const std::string& id, const std::string& name) {
  return {{api::kId, id}, {api::kName, name}, {api::kFirstName, name.substr(0, name.find(' '))}};
}

}  // namespace

void SocialRoutes::Register(Router& router) {
  router.Add("POST", api::kSocialSignInPath, this, &SocialRoutes::SignIn);
  router.Add("POST", api::kSocialSignOutPath, this, &SocialRoutes::SignOut);
  router.Add("POST", api::kSocialNamePath, this, &SocialRoutes::SetName);
  router.AddPrefix("GET", std::string(api::kSocialGraphPrefix),
                   [this](Request& r) { return Graph(r); });
}

Response SocialRoutes::SignIn(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string appId = Wire::Text(body, api::kAppId, 64);
  const std::string secretHash = context_.DeviceSignIn(request, body, "social");
  nlohmann::json answer;
  context_.store.Transact([&](StoreSession& s) {
    Rows rows = s.Exec(Stmt::kFindSocialUserBySecret, {secretHash});
    if (rows.empty()) {
      const std::string fresh = Secrets::NewId();
      // The starting name takes four digits of the new id, so an id beginning 3FA9 becomes "Player
      // 3FA9".
      s.Exec(Stmt::kInsertSocialUser,
             {fresh, secretHash, "Player " + fresh.substr(0, 4), std::to_string(Auth::Now())});
      // Reading the row back lets new and known devices share the code below. Should it still be
      // absent, at() throws and the insert rolls back.
      rows = s.Exec(Stmt::kFindSocialUserBySecret, {secretHash});
    }
    const std::string userId = rows.at(0)[0];
    const Auth::Issued token =
        Auth::Issue(s, SecretKind::kSocial, userId, appId, context_.options.socialTokenSeconds);
    answer = {{api::kAccessToken, token.secret},
              {api::kUserId, userId},
              {api::kExpiresAt, token.expiresAt}};
  });
  return Wire::Json(answer);
}

Response SocialRoutes::SignOut(Request& request) {
  context_.store.Transact([&](StoreSession& s) {
    Auth::Check(s, request, SecretKind::kSocial);
    Auth::Revoke(s, request.authorization, SecretKind::kSocial);
  });
  return Wire::Json(nlohmann::json::object());
}

Response SocialRoutes::SetName(Request& request) {
  const nlohmann::json body = Wire::Object(request);
  const std::string name = Wire::Text(body, api::kName, kMaxNameBytes);
  nlohmann::json answer;
  context_.store.Transact([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSocial);
    // The id comes from the checked token, not from the body, so callers can rename only
    // themselves.
    s.Exec(Stmt::kSetSocialName, {caller.id, name});
    answer = Me(caller.id, name);
  });
  return Wire::Json(answer);
}

Response SocialRoutes::Graph(Request& request) {
  std::string query = request.path.substr(api::kSocialGraphPrefix.size());
  while (query.starts_with('/')) query.erase(0, 1);
  // "me/picture" loses the 8 characters of "/picture" and leaves "me". A subject that still holds
  // a slash, such as "a/b", is refused below.
  const bool picture = query.ends_with("/picture");
  const std::string subject = picture ? query.substr(0, query.size() - 8) : query;
  if (subject.empty() || subject.find('/') != std::string::npos)
    throw HttpError(404, "graph queries are \"me\", \"me/picture\" and \"<user id>/picture\"");
  if (!picture && subject != "me")
    throw HttpError(404, "only \"me\" has a profile to read; other users show their picture");

  const int size = Avatar::SizeFor(request);
  std::string userId, name;
  context_.store.Read([&](StoreSession& s) {
    const Auth::Caller caller = Auth::Check(s, request, SecretKind::kSocial);
    const Rows rows = s.Exec(Stmt::kFindSocialUser, {subject == "me" ? caller.id : subject});
    if (rows.empty()) throw HttpError(404, "no such user: " + subject);
    userId = rows[0][0];
    name = rows[0][1];
  });
  if (!picture) return Wire::Json(Me(userId, name));
  Response response;
  response.contentType = "image/png";
  // The picture depends on the user id and size, not on the name, so renaming leaves it unchanged.
  response.body = Avatar::Png(userId, size);
  return response;
}

}  // namespace ra::services
