/*
 * Makes the robot components known to the engine by name, so that code holding only a string can
 * reach a type, its listed fields and its listed methods. One function fills two tables: the
 * component registry, on every call, and the process-wide list of network callables, on the first
 * call only. Each entry pairs a string with a member pointer, so the compiler checks the member
 * but not the spelling of the string.
 */
#include "game/robot/RobotRegistration.h"

#include "game/robot/RobotBuilder.h"
#include "game/robot/RobotController.h"
#include "game/robot/RocketScript.h"
#include "game/robot/WeaponCollisionDetector.h"
#include "game/robot/WeaponManager.h"
#include "game/robot/WheelNetworkSync.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/FieldCodec.h"
#include "platform/network/NetworkCallables.h"
#include "platform/render/RenderCodecs.h"

namespace ra::game {

void RegisterRobotComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Add<RobotBuilder>("RobotBuilder")
      .Field("health", &RobotBuilder::health)
      .Field("explisionPS", &RobotBuilder::explisionPS)
      .Field("collisionPS", &RobotBuilder::collisionPS)
      .Field("rocketPrefab", &RobotBuilder::rocketPrefab)
      .Field("shadow", &RobotBuilder::shadow)
      .Field("ShopLogoPos", &RobotBuilder::ShopLogoPos);

  // These numbers repeat the enumerators' values in RobotController.h by hand; a value changed
  // there has to be changed here too.
  RegisterEnum<RobotControllerType>({{"PLAYER", 0}, {"CPU", 1}, {"OTHERPLAYER", 2}});
  // myType is bound as a plain member: a value written through it does not run SetControllerType,
  // so no tint, hidden marker or random heading comes with it.
  registry.Add<RobotController>("RobotController")
      .Field("maxMotorTorque", &RobotController::maxMotorTorque)
      .Field("maxSteeringAngle", &RobotController::maxSteeringAngle)
      .Field("leftShoulder", &RobotController::leftShoulder)
      .Field("RightShoulder", &RobotController::RightShoulder)
      .Field("movementInAxis", &RobotController::movementInAxis)
      .Field("myType", &RobotController::myType)
      .Method("AdHealth", &RobotController::AdHealth)
      .Method("RemoveHealth", &RobotController::RemoveHealth)
      .Method("Attack", &RobotController::Attack)
      .Method("StopAttack", &RobotController::StopAttack);
  // The other game's damage report. Registration runs again for every engine of a test run;
  // the allow-list is the process's, so it is filled once.
  static const bool allowed = [] {
    // The initialiser of a static local runs once per process, so another callable belongs inside
    // this lambda, or it would be added again on each registration.
    NetworkCallables::Get().Add("RemoveHealthOnNetwork", &RobotController::RemoveHealthOnNetwork);
    return true;
  }();
  (void)allowed;
  registry.Add<WeaponManager>("WeaponManager")
      .Field("isSingleWeapon", &WeaponManager::isSingleWeapon)
      .Field("isRotationBitsPresent", &WeaponManager::isRotationBitsPresent)
      .Field("isHammerType", &WeaponManager::isHammerType)
      .Field("ApplyForceOnHammer", &WeaponManager::ApplyForceOnHammer)
      .Field("isFlameThrower", &WeaponManager::isFlameThrower)
      .Field("isRocketShooter", &WeaponManager::isRocketShooter)
      .Field("rotationBits", &WeaponManager::rotationBits)
      .Field("rotationSpeed", &WeaponManager::rotationSpeed)
      .Field("axis", &WeaponManager::axis)
      .Field("IdleRotation", &WeaponManager::IdleRotation)
      .Method("Hit", &WeaponManager::Hit)
      .Method("StopHit", &WeaponManager::StopHit)
      // The "hit" clip's last event re-arms the swing.
      .Method("AllowHittingAgain", &WeaponManager::AllowHittingAgain);
  registry.Add<WeaponCollisionDetector>("WeaponCollisionDetector");
  registry.Add<RocketScript>("RocketScript");
  // SteerWithJoystick writes this angle on the front wheels, already clamped and mirrored: heading
  // 90 at yaw 350 gives -260, wrapped to 100, and with a maxSteeringAngle of 30 it stores 30, or
  // -30 while backing off.
  registry.Add<WheelNetworkSync>("WheelNetworkSync").Field("angle", &WheelNetworkSync::angle);
}

}  // namespace ra::game
