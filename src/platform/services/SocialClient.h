#pragma once
// The social network's client (our stand-in on robot-arena-services): initialise, sign in as
// this device's account, the current access token and user id, sign out, graph requests for
// the user's name and for profile pictures, and the name the player shows.
//
// Results come through Asyncs that routines await (ServiceHttp); the token and user id are
// readable from the main thread once a sign-in has completed.

#include <memory>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/services/ServiceHttp.h"

namespace ra {

class SocialClient {
 public:
  struct LoginResult {
    std::string error;  // empty on success
    std::string accessToken;
    std::string userId;
  };
  struct GraphResult {
    std::string error;      // empty on success
    std::string rawResult;  // the JSON text of a profile query
    std::string image;      // the PNG bytes of a picture query
  };

  // Reads the device secret (DeviceSecret) and the application id (config "social.appId").
  static void Init();
  static bool IsInitialized();
  static bool IsLoggedIn();
  // Signs in with the device secret; the read permissions are the stand-in's only ones.
  static std::shared_ptr<Async<LoginResult>> LogInWithReadPermissions();
  // Forgets the token at once and revokes it on the service.
  static void LogOut();
  static std::string AccessToken();
  static std::string UserId();
  // A graph query as the game writes it: "/me", "me/picture?type=med",
  // "<user id>/picture?type=med".
  static std::shared_ptr<Async<GraphResult>> API(const std::string& query);
  static std::shared_ptr<Async<ServiceReply>> SetName(const std::string& name);
  // Forgets everything (a test's fresh start).
  static void Reset();
};

}  // namespace ra
