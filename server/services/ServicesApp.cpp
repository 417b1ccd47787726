#include "ServicesApp.h"

#include <algorithm>

#include "Secrets.h"

namespace ra::services {

namespace {

ServerOptions WithInstanceId(ServerOptions options) {
  if (options.instanceId.empty()) options.instanceId = Secrets::NewId();
  return options;
}

// Workers wait on the store, so there are more of them than I/O threads, and each has a store
// connection of its own (SQLite readers, PostgreSQL connections) so none waits for one.
int Readers(const ServerOptions& options) { return 2 * options.threads; }
int Writers(const ServerOptions& options) { return options.threads; }
// The write lane's workers: no more than the store runs writes at once (SQLite: one), so under
// a flood of writes the rest wait in the queue, not as threads taking turns at the writer.
int WriteWorkers(const ServerOptions& options, const Store& store) {
  return std::min(Writers(options), store.WritesAtOnce());
}
// Requests waiting for a worker of their lane before the server answers 503.
constexpr std::size_t kQueuedPerWorker = 64;
std::size_t Queue(int workers) { return kQueuedPerWorker * static_cast<std::size_t>(workers); }

}  // namespace

ServicesApp::ServicesApp(const ServerOptions& options, std::string ticketKey,
                         std::string operatorKey)
    : options_(WithInstanceId(options)),
      store_(Store::Open(options_.db, Readers(options_) + Writers(options_))),
      reads_(Readers(options_), Queue(Readers(options_))),
      writes_(WriteWorkers(options_, *store_), Queue(Writers(options_))),
      push_(*store_, metrics_, limits_, reads_, options_.pushTokensPerAddress),
      context_{*store_, options_, limits_, push_, std::move(ticketKey), std::move(operatorKey)},
      router_(metrics_, reads_, writes_),
      social_(context_),
      backend_(context_),
      functions_(context_),
      games_(context_),
      public_(context_, metrics_),
      rooms_(context_),
      web_(context_),
      server_(
          options_.address, options_.port, options_.threads,
          [this](Request r, Reply reply) { router_.Handle(std::move(r), std::move(reply)); },
          options_.trustedProxy, options_.connectionsPerAddress,
          std::chrono::seconds(options_.requestSeconds)) {
  social_.Register(router_);
  backend_.Register(router_);
  functions_.Register(router_);
  push_.Register(router_);
  games_.Register(router_);
  public_.Register(router_);
  rooms_.Register(router_);
  web_.Register(router_);
  router_.Seal();
}

// In the order that keeps every thread off what is already gone: no new requests, then no
// worker running one, then no streams (their sockets belong to the server, which goes first
// of the members); the push hub stops the store's listener as it goes, the store goes last.
ServicesApp::~ServicesApp() {
  server_.Stop();
  reads_.Stop();
  writes_.Stop();
  push_.ForgetStreams();
}

}  // namespace ra::services
