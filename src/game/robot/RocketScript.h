#pragma once
// RocketScript: a projectile that flies 1 unit a frame along its own forward direction and
// removes itself 3 seconds after it was created. No weapon fires one yet.

#include "platform/engine/Behaviour.h"

namespace ra::game {

class RocketScript : public Behaviour {
 public:
  static constexpr float kLifetimeSeconds = 3;

  void Awake() override;
  void Update() override;
};

}  // namespace ra::game
