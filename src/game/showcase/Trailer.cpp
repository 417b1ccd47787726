#include "game/showcase/Trailer.h"

#include <cmath>

#include "game/showcase/MainController.h"
#include "platform/engine/Time.h"

namespace ra::game {

void Trailer::FixedUpdate() {
  const MainController* car = vehicle();
  if (!car) return;
  const float dt = Time::fixedDeltaTime();
  parentSpeed = car->speed;
  turnside = car->mainSteering;
  turnsSpeed = parentSpeed * TurnCoefficient / scaleFactor;
  CurrentSteerengSpeed = car->maxSpeed != 0 ? std::fabs(parentSpeed / car->maxSpeed) : 0;
  Steer(SteeringSpeed * CurrentSteerengSpeed * dt);
}

}  // namespace ra::game
