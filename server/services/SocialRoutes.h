#pragma once
// The social-network stand-in: device accounts, access tokens, names, pictures (/social/...).

#include "Context.h"
#include "Http.h"

namespace ra::services {

class Router;

class SocialRoutes {
 public:
  explicit SocialRoutes(Context& context) : context_(context) {}
  void Register(Router& router);

 private:
  Response SignIn(Request& request);
  Response SignOut(Request& request);
  Response SetName(Request& request);
  Response Graph(Request& request);

  Context& context_;
};

}  // namespace ra::services
