/*
 * Names the showcase components' settings for content, so that vehicles and the camera can be
 * tuned there. Wheel pivots and trailers have four settings in common, which one template helper
 * adds to either type before the type's own fields are chained on.
 */
#include "game/showcase/ShowcaseRegistration.h"

#include "game/showcase/MainController.h"
#include "game/showcase/TopDpwnCamera.h"
#include "game/showcase/TrackController.h"
#include "game/showcase/Trailer.h"
#include "game/showcase/WheelController.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"

namespace ra::game {

namespace {
// The fields a wheel pivot and a trailer share.
template <class T>
ComponentType& PivotFields(ComponentType& type) {
  // The chain's result is returned so that the caller can go on adding fields to the same
  // component type.
  return type.Field("turnAngle", &T::turnAngle)
      .Field("rear", &T::rear)
      .Field("SteeringSpeed", &T::SteeringSpeed)
      .Field("turnside", &T::turnside);
}
}  // namespace

void RegisterShowcaseComponents() {
  auto& registry = ComponentRegistry::Get();
  // speed, turnSpeed, direction and mainSteering are left out: they are running state that
  // FixedUpdate works out from the input, not settings.
  registry.Add<MainController>("MainController")
      .Field("maxSpeed", &MainController::maxSpeed)
      .Field("maxturnSpeed", &MainController::maxturnSpeed)
      .Field("MainMat", &MainController::MainMat)
      .Field("HaveTracks", &MainController::HaveTracks)
      .Field("gravity", &MainController::gravity)
      .Field("acceleration", &MainController::acceleration)
      .Field("breaking", &MainController::breaking);
  // The class is given explicitly because the ComponentType argument doesn't carry it, so the
  // compiler couldn't deduce T.
  PivotFields<WheelController>(registry.Add<WheelController>("WheelController"))
      .Field("wheelObject", &WheelController::wheelObject)
      .Field("steering", &WheelController::steering)
      .Field("trackWheel", &WheelController::trackWheel);
  PivotFields<Trailer>(registry.Add<Trailer>("Trailer"));
  registry.Add<TrackController>("TrackController")
      .Field("TrackSpeed", &TrackController::TrackSpeed)
      .Field("uvRate", &TrackController::uvRate);
  // cam_target may be left unset: the camera then stays where it is.
  registry.Add<TopDpwnCamera>("TopDpwnCamera")
      .Field("cam_target", &TopDpwnCamera::cam_target)
      .Field("smooth", &TopDpwnCamera::smooth)
      .Field("cam_offset", &TopDpwnCamera::cam_offset)
      .Field("rotSpeed", &TopDpwnCamera::rotSpeed);
}

}  // namespace ra::game
