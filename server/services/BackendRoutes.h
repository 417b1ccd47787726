#pragma once
// The game backend (/backend/...): login with a social access token, session tickets, display
// names, statistics, friends, profiles, push registration and room connect tickets. The
// caller is always the owner of the session ticket.

#include "Context.h"
#include "Http.h"

namespace ra::services {

class Router;

class BackendRoutes {
 public:
  explicit BackendRoutes(Context& context) : context_(context) {}
  void Register(Router& router);

 private:
  Response Login(Request& request);
  Response Logout(Request& request);
  Response SetDisplayName(Request& request);
  Response ReadStatistics(Request& request);
  Response WriteStatistics(Request& request);
  Response ListFriends(Request& request);
  Response AddFriend(Request& request);
  Response RemoveFriend(Request& request);
  Response Profile(Request& request);
  Response RegisterPush(Request& request);
  Response RoomTicket(Request& request);

  Context& context_;
};

}  // namespace ra::services
