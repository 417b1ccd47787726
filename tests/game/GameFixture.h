#pragma once
// The engine fixture plus what the game's managers need: every component type the game's
// content names (as the game registers them at start) and objects whose fields are set before
// they wake. The managers' static instances and events need no reset between tests: what a test
// leaves in them belongs to its engine, and reads as empty once that engine is gone.

#include <string>

#include "game/boot/GameSubsystems.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace ra::game::test {

class GameFixture : public ra::test::EngineFixture {
 protected:
  GameFixture() { RegisterAllComponents(); }

  // A new object holding a T, which wakes once `setup` has set its fields.
  template <class T, class Setup>
  T* Make(const std::string& name, Setup setup) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    T* t = g->AddComponent<T>();
    setup(*t);
    g->SetActive(true);
    return t;
  }
  template <class T>
  T* Make(const std::string& name) {
    return Make<T>(name, [](T&) {});
  }
};

}  // namespace ra::game::test
