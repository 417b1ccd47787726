/*
 * Keeps the online mark as an engine system, so a repeated Install finds it and adds no second
 * one.
 */
#include "game/social/OnlineServices.h"

#include <memory>

#include "platform/engine/Engine.h"

namespace ra::game {

void OnlineServices::Install(Engine& engine) {
  if (!engine.GetSystem<OnlineServices>()) engine.AddSystem(std::make_unique<OnlineServices>());
}

bool OnlineServices::Active() {
  return Engine::HasCurrent() && Engine::Current().GetSystem<OnlineServices>();
}

}  // namespace ra::game
