#pragma once
// A built robot's numbers, taken from its three parts by the assembly and owned by the
// robot's controller.

namespace ra::game {

struct robotStats {
  int myHealth = 0;  // full health: the health bar shows health / myHealth
  int Damage = 0;    // health removed per weapon touch
  int ThrowBackForce = 0;
  int Friction = 0;
  int Speed = 0;
  int FireRate = 0;
  int mass = 0;  // given to the robot's rigid body
  bool isFlameThrower = false;
  bool isRocketShooter = false;
};

}  // namespace ra::game
