#pragma once
// ServicesSystem: what the services clients keep for one engine: the sessions of the social
// network, the backend and the game services, the push stream and the HTTP workers. It goes
// with its engine, like the room client: a sign-in still in flight when a game (or a test)
// ends writes into that engine's session, never into the next one's, and the engine's end cuts
// its requests and closes its stream. Two engines are two signed-in players.
//
// The clients' static calls (BackendClient::IsSignedIn, PushClient::Connect, ...: the names
// the game is written against) are fronts for the running engine's system, which is added to
// the engine on first use. Without an engine (a command of the app) one process-wide system
// stands in.

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace ra {

class ServicesSystem final : public EngineSystem {
 public:
  ~ServicesSystem() override;

  // The running engine's system (added on first use), or the process-wide one without an
  // engine. Main thread.
  static ServicesSystem& Current();

  // This system's part of type T (a client's session, the push stream, the workers), made on
  // first use. A job captures the shared_ptr on the main thread and writes through it, so a job
  // that ends after its system has gone touches only that system's part. Main thread.
  template <class T>
  std::shared_ptr<T> Part() {
    for (auto& [type, part] : parts_)
      if (type == typeid(T)) return std::static_pointer_cast<T>(part);
    auto made = std::make_shared<T>();
    parts_.emplace_back(typeid(T), made);
    return made;
  }

 private:
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> parts_;
};

}  // namespace ra
