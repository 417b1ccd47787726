/*
 * Turns the vehicle's speed and steering into a texture offset, with the scale signs and factor
 * that Start reads once beforehand.
 */
#include "game/showcase/TrackController.h"

#include "game/showcase/MainController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Renderer.h"

namespace ra::game {

void TrackController::Start() {
  const Vector3 scale = transform()->localScale();
  if (scale.x < 0) scaleInt = -1;
  if (scale.z < 0) scaleIntZ = -1;
  scaleFactor = scale.x;
}

void TrackController::FixedUpdate() {
  const MainController* car = MainController::Of(*this);
  if (!car) return;
  const float dt = Time::fixedDeltaTime();
  parentSpeed = car->speed;
  turnside = car->mainSteering;
  // With x scale -2 and z scale 1, the speed term is divided by -2 and multiplied by -1, so it
  // keeps its direction at half the rate; the steering term loses its scale and keeps the -1, so
  // it runs opposite on a mirrored track.
  uvRate.x -= (TrackSpeed * parentSpeed * dt * ScroolCoefficient +
               turnside * ScroolCoefficient * scaleFactor * dt) /
              scaleFactor * static_cast<float>(scaleInt * scaleIntZ);
  if (Renderer* r = GetComponent<Renderer>())
    r->material()->SetVector("UW_offset", {uvRate.x, uvRate.y, 0, 0});
}

}  // namespace ra::game
