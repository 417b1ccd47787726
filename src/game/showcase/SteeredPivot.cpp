/*
 * Swings a pivot between its rest rotation and a steering lock, following the vehicle above it.
 * Start records the rest rotation that the locks are measured from; afterwards FollowVehicle
 * refreshes the input that Steer uses.
 */
#include "game/showcase/SteeredPivot.h"

#include "game/showcase/MainController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace ra::game {

void SteeredPivot::Start() {
  if (rear) rearInt = -1;
  const Vector3 scale = transform()->localScale();
  if (scale.x < 0) scaleInt = -1;
  scaleFactor = scale.z;
  startRotatePosition = transform()->localRotation();
}

const MainController* SteeredPivot::FollowVehicle() {
  const MainController* car = MainController::Of(*this);
  if (car) {
    parentSpeed = car->speed;
    turnside = car->mainSteering;
  }
  return car;
}

void SteeredPivot::Steer(float rate) {
  // Flips the field itself, so a second call without a new FollowVehicle would flip it back.
  if (turnsSpeed < 0) turnside = -turnside;
  Quaternion target = startRotatePosition;
  const float lock = turnAngle * static_cast<float>(rearInt);
  if (turnside > 0) target = Quaternion::Euler(0, lock, 0) * startRotatePosition;
  if (turnside < 0) target = Quaternion::Euler(0, -lock, 0) * startRotatePosition;
  Transform* t = transform();
  t->SetLocalRotation(Quaternion::Slerp(t->localRotation(), target, rate));
}

}  // namespace ra::game
