/*
 * Keeps one social session per engine and turns each client call into an HTTP exchange with the
 * services. Init stores the device secret and application id that a sign-in sends; a successful
 * sign-in stores the token and user id, and later calls send that token as their bearer. Workers
 * hold the session by shared_ptr, and its mutex guards every access because they write while the
 * main thread reads.
 */
#include "platform/services/SocialClient.h"

#include <mutex>

#include "platform/engine/Strings.h"
#include "platform/services/Config.h"
#include "platform/services/DeviceSecret.h"
#include "platform/services/ServicesSystem.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// This engine's social session: written by the sign-in's worker, read on the main thread.
struct State {
  std::mutex mutex;
  bool initialized = false;
  std::string deviceSecret, appId, accessToken, userId;
};

std::shared_ptr<State> state() { return ServicesSystem::Current().Part<State>(); }

std::string Token() {
  const auto s = state();
  std::lock_guard lock(s->mutex);
  return s->accessToken;
}

}  // namespace

void SocialClient::Init() {
  const std::string secret = DeviceSecret::Get();
  const std::string appId = Config::GetString("social.appId", "robot-arena");
  const auto s = state();
  std::lock_guard lock(s->mutex);
  s->deviceSecret = secret;
  s->appId = appId;
  s->initialized = true;
}

bool SocialClient::IsInitialized() {
  const auto s = state();
  std::lock_guard lock(s->mutex);
  return s->initialized;
}

bool SocialClient::IsLoggedIn() { return !Token().empty(); }
std::string SocialClient::AccessToken() { return Token(); }

std::string SocialClient::UserId() {
  const auto s = state();
  std::lock_guard lock(s->mutex);
  return s->userId;
}

std::shared_ptr<Async<SocialClient::LoginResult>> SocialClient::LogInWithReadPermissions() {
  std::string secret, appId;
  const auto s = state();
  {
    // Copies the inputs in a short scope, so the lock is free before the job starts and takes it
    // again.
    std::lock_guard lock(s->mutex);
    secret = s->deviceSecret;
    appId = s->appId;
  }
  return ServiceHttp::Run<LoginResult>([endpoint = ServiceHttp::Configured(), s, secret, appId] {
    if (secret.empty()) return LoginResult{"no device secret: initialise the client first", "", ""};
    const ServiceReply r =
        ServiceHttp::Exchange(endpoint, "POST", std::string(api::kSocialSignInPath), "",
                              {{api::kDeviceSecret, secret}, {api::kAppId, appId}});
    if (!r.ok()) return LoginResult{r.error, "", ""};
    // Both fields are read before the lock: one of the wrong type throws to Run, and the stored
    // session stays as it was.
    LoginResult result{"", ServiceHttp::Text(r.json, api::kAccessToken),
                       ServiceHttp::Text(r.json, api::kUserId)};
    // Stored before the job returns, so a routine resumed by the Async already finds the token.
    std::lock_guard lock(s->mutex);
    s->accessToken = result.accessToken;
    s->userId = result.userId;
    return result;
  });
}

void SocialClient::LogOut() {
  std::string token;
  {
    const auto s = state();
    std::lock_guard lock(s->mutex);
    // Taking the token out under the lock means a second LogOut finds it empty and sends no
    // request.
    token = std::exchange(s->accessToken, "");
    s->userId.clear();
  }
  if (!token.empty()) ServiceHttp::Call("POST", std::string(api::kSocialSignOutPath), token);
}

std::shared_ptr<Async<SocialClient::GraphResult>> SocialClient::API(const std::string& query) {
  // The prefix already ends in a slash: "/me" becomes "me" and is requested as "/social/graph/me".
  std::string path = query;
  while (path.starts_with('/')) path.erase(0, 1);
  return ServiceHttp::Run<GraphResult>(
      [endpoint = ServiceHttp::Configured(), token = Token(), path] {
        const ServiceReply r =
            ServiceHttp::Exchange(endpoint, "GET", Str(api::kSocialGraphPrefix, path), token);
        if (!r.ok()) return GraphResult{r.error, "", ""};
        // A body that is not JSON, such as a picture's PNG, leaves json null and goes to image.
        if (r.json.is_null()) return GraphResult{"", "", r.body};
        return GraphResult{"", r.body, ""};
      });
}

std::shared_ptr<Async<ServiceReply>> SocialClient::SetName(const std::string& name) {
  return ServiceHttp::Call("POST", std::string(api::kSocialNamePath), Token(),
                           {{api::kName, name}});
}

// Sends nothing, so unlike LogOut it leaves the token unrevoked on the service; signing in again
// needs Init first.
void SocialClient::Reset() {
  const auto s = state();
  std::lock_guard lock(s->mutex);
  s->initialized = false;
  s->deviceSecret.clear();
  s->accessToken.clear();
  s->userId.clear();
}

}  // namespace ra
