/*
 * Keeps one session for the whole process behind a mutex and runs each social request through
 * ServiceHttp, which hands back an Async. Init stores the device secret and application id; a
 * sign-in copies both into its worker, which writes the token and user id back under the same
 * lock. Later requests copy the token when they are created, so signing out does not alter one
 * already started. Init has to run before a sign-in, because an empty secret ends it with an error
 * and no request.
 */
#include "platform/services/SocialClient.h"

#include <mutex>

#include "platform/engine/Strings.h"
#include "platform/services/Config.h"
#include "platform/services/DeviceSecret.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// Written by the sign-in's worker, read on the main thread.
struct State {
  std::mutex mutex;
  bool initialized = false;
  std::string deviceSecret, appId, accessToken, userId;
};

// A function-local static is built on first use, and C++ makes that safe even when two threads
// arrive together.
State& state() {
  static State s;
  return s;
}

std::string Token() {
  std::lock_guard lock(state().mutex);
  return state().accessToken;
}

}  // namespace

void SocialClient::Init() {
  // Both values are fetched before the lock is taken, so a sign-in finishing on its worker never
  // waits for these lookups.
  const std::string secret = DeviceSecret::Get();
  const std::string appId = Config::GetString("social.appId", "robot-arena");
  std::lock_guard lock(state().mutex);
  state().deviceSecret = secret;
  state().appId = appId;
  state().initialized = true;
}

bool SocialClient::IsInitialized() {
  std::lock_guard lock(state().mutex);
  return state().initialized;
}

bool SocialClient::IsLoggedIn() { return !Token().empty(); }
std::string SocialClient::AccessToken() { return Token(); }

std::string SocialClient::UserId() {
  std::lock_guard lock(state().mutex);
  return state().userId;
}

std::shared_ptr<Async<SocialClient::LoginResult>> SocialClient::LogInWithReadPermissions() {
  std::string secret, appId;
  {
    std::lock_guard lock(state().mutex);
    secret = state().deviceSecret;
    appId = state().appId;
  }
  return ServiceHttp::Run<LoginResult>([endpoint = ServiceHttp::Configured(), secret, appId] {
    // An error is returned as a normal result, so the awaiting routine has one place to look:
    // LoginResult::error.
    if (secret.empty()) return LoginResult{"no device secret: initialise the client first", "", ""};
    const ServiceReply r =
        ServiceHttp::Exchange(endpoint, "POST", std::string(api::kSocialSignInPath), "",
                              {{api::kDeviceSecret, secret}, {api::kAppId, appId}});
    // Returning before the state is written leaves an earlier token and user id in place when a
    // new sign-in fails.
    if (!r.ok()) return LoginResult{r.error, "", ""};
    LoginResult result{"", ServiceHttp::Text(r.json, api::kAccessToken),
                       ServiceHttp::Text(r.json, api::kUserId)};
    std::lock_guard lock(state().mutex);
    state().accessToken = result.accessToken;
    state().userId = result.userId;
    return result;
  });
}

void SocialClient::LogOut() {
  std::string token;
  {
    std::lock_guard lock(state().mutex);
    // Taking and emptying the token under one lock means a second LogOut finds it empty and sends
    // no second revocation.
    token = std::exchange(state().accessToken, "");
    state().userId.clear();
  }
  if (!token.empty()) ServiceHttp::Call("POST", std::string(api::kSocialSignOutPath), token);
}

std::shared_ptr<Async<SocialClient::GraphResult>> SocialClient::API(const std::string& query) {
  // The graph prefix already ends in a slash, so "/me" becomes "me" and the request goes to
  // "/social/graph/me".
  std::string path = query;
  while (path.starts_with('/')) path.erase(0, 1);
  return ServiceHttp::Run<GraphResult>(
      [endpoint = ServiceHttp::Configured(), token = Token(), path] {
        const ServiceReply r =
            ServiceHttp::Exchange(endpoint, "GET", Str(api::kSocialGraphPrefix, path), token);
        if (!r.ok()) return GraphResult{r.error, "", ""};
        // The two kinds of success are told apart by the parsed JSON: null means the body is taken
        // as picture bytes, otherwise as profile text.
        if (r.json.is_null()) return GraphResult{"", "", r.body};
        return GraphResult{"", r.body, ""};
      });
}

std::shared_ptr<Async<ServiceReply>> SocialClient::SetName(const std::string& name) {
  return ServiceHttp::Call("POST", std::string(api::kSocialNamePath), Token(),
                           {{api::kName, name}});
}

void SocialClient::Reset() {
  std::lock_guard lock(state().mutex);
  state().initialized = false;
  state().deviceSecret.clear();
  state().accessToken.clear();
  state().userId.clear();
}

}  // namespace ra
