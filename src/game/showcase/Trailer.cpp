/*
 * Slows the trailer's swing to the vehicle's share of its top speed before passing the step to
 * Steer.
 */
#include "game/showcase/Trailer.h"

#include <cmath>

#include "game/showcase/MainController.h"
#include "platform/engine/Time.h"

namespace ra::game {

void Trailer::FixedUpdate() {
  const MainController* car = FollowVehicle();
  if (!car) return;
  const float dt = Time::fixedDeltaTime();
  turnsSpeed = parentSpeed * TurnCoefficient / scaleFactor;
  // Reversing counts like driving forward: -5 of 20 gives 0.25.
  CurrentSteerengSpeed = car->maxSpeed != 0 ? std::fabs(parentSpeed / car->maxSpeed) : 0;
  Steer(SteeringSpeed * CurrentSteerengSpeed * dt);
}

}  // namespace ra::game
