/*
 * Builds the process from its members, in the order the class declares them, since later ones take
 * references to earlier ones. The server's callback hands each request to the router.
 */
#include "ServicesApp.h"

namespace ra::services {

ServicesApp::ServicesApp(const ServerOptions& options, std::string ticketKey)
    : options_(options),
      store_(Store::Open(options_.db, options_.threads)),
      push_(*store_, metrics_, limits_, options_.pushTokensPerAddress),
      context_{*store_, options_, limits_, push_, std::move(ticketKey)},
      router_(metrics_),
      social_(context_),
      backend_(context_),
      functions_(context_),
      games_(context_),
      public_(context_, metrics_),
      server_(options_.address, options_.port, options_.threads,
              [this](Request& r) { return router_.Dispatch(r); }) {
  social_.Register(router_);
  backend_.Register(router_);
  functions_.Register(router_);
  push_.Register(router_);
  games_.Register(router_);
  public_.Register(router_);
  // Sealing comes last, as it copies the names of the routes registered so far.
  router_.Seal();
}

}  // namespace ra::services
