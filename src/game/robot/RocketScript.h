#pragma once
// RocketScript: a projectile that flies 1 unit a frame along its own forward direction and
// removes itself 3 seconds after it was created. A rocket shooter's robot fires them
// (RobotController::Attack); the first robot of another side in its path loses the shooter's
// weapon Damage, and anything solid stops it. It flies on through its own side's robots: a
// wave of computer robots does not shoot itself.
//
// Online a hit is reported by the shooter's game, like a weapon touch (ApplyDamage): a rocket
// that is only shown (`harmful` false) strikes and bursts, but costs nothing.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace ra::game {

class RobotController;

class RocketScript : public Behaviour {
 public:
  static constexpr float kLifetimeSeconds = 3;
  static constexpr float kFlightPerFrame = 1;  // m

  Ref<RobotController> shooter;  // none: a rocket that strikes nothing but walls
  bool harmful = true;

  void Awake() override;
  void Update() override;

 private:
  // What stands within this frame's flight, if anything: hit it and go.
  bool Strike();
};

}  // namespace ra::game
