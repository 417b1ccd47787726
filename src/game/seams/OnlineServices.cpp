/*
 * Puts the online mark on an engine at most once, and reads it back as null when no engine is
 * current.
 */
#include "game/seams/OnlineServices.h"

#include <memory>

#include "platform/engine/Engine.h"

namespace ra::game {

void OnlineServices::Install(Engine& engine) {
  if (!engine.GetSystem<OnlineServices>()) engine.AddSystem(std::make_unique<OnlineServices>());
}

OnlineServices* OnlineServices::Find() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<OnlineServices>() : nullptr;
}

}  // namespace ra::game
