#include "platform/services/ServicesSystem.h"

#include "platform/engine/Engine.h"

namespace ra {

ServicesSystem::~ServicesSystem() {
  // The last made goes first: the push stream and the sessions before the workers they use.
  while (!parts_.empty()) parts_.pop_back();
}

ServicesSystem& ServicesSystem::Current() {
  if (!Engine::HasCurrent()) {
    static ServicesSystem processWide;
    return processWide;
  }
  Engine& engine = Engine::Current();
  if (ServicesSystem* s = engine.GetSystem<ServicesSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<ServicesSystem>());
}

}  // namespace ra
