/*
 * Spins the wheel mesh from speed and steering, then turns the pivot if the wheel steers.
 */
#include "game/showcase/WheelController.h"

#include "game/showcase/MainController.h"
#include "platform/engine/Time.h"

namespace ra::game {

void WheelController::FixedUpdate() {
  const MainController* car = FollowVehicle();
  if (!car) return;
  const float dt = Time::fixedDeltaTime();
  float spin = parentSpeed * TurnCoefficient;
  // Added to the speed, not multiplied by it, so a track wheel spins even at standstill.
  if (trackWheel) spin += car->mainSteering * TurnCoefficient * 2 * static_cast<float>(scaleInt);
  turnsSpeed = spin / scaleFactor;
  if (Transform* wheel = wheelObject.get()) wheel->Rotate({0, -turnsSpeed * dt, 0});
  if (steering) Steer(SteeringSpeed * dt);
}

}  // namespace ra::game
