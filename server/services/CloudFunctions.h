#pragma once
// The backend's cloud functions, run by name for the signed-in player (POST
// /backend/cloudscript): friend requests, acceptances and party invitations, which push to the
// other player, and the presence functions friends use. Parameters are text; "MPID", when
// given, must be the caller's own id.

#include <map>
#include <string>

#include "Context.h"
#include "Http.h"

namespace ra::services {

class Router;

class CloudFunctions {
 public:
  explicit CloudFunctions(Context& context) : context_(context) {}
  void Register(Router& router);

 private:
  using Parameters = std::map<std::string, std::string, std::less<>>;
  struct Call {
    std::string caller;
    Parameters parameters;
    std::string Param(std::string_view key, bool required) const;
  };
  Response Run(Request& request);
  // Whether the request calls a function that only reads (the status check).
  static bool ReadsOnly(const Request& request);
  // Each returns the function's text result; pushes to wake go into `wake`.
  std::string SendFriendRequest(StoreSession& s, const Call& call, std::vector<std::string>& wake);
  std::string AcceptFriendRequest(StoreSession& s, const Call& call,
                                  std::vector<std::string>& wake);
  std::string InviteToParty(StoreSession& s, const Call& call, std::vector<std::string>& wake);
  std::string CheckOnlineStatus(StoreSession& s, const Call& call);
  std::string SetPlayerOffline(StoreSession& s, const Call& call);
  std::string RemoveFriend(StoreSession& s, const Call& call);

  Context& context_;
};

}  // namespace ra::services
