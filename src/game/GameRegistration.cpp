#include "game/GameRegistration.h"

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "game/robot/RobotController.h"
#include "game/robot/RocketScript.h"
#include "game/robot/WeaponCollisionDetector.h"
#include "game/robot/WeaponManager.h"
#include "game/robot/WheelNetworkSync.h"
#include "game/shell/ResetToUI.h"
#include "game/shell/RotateForeverInAxis.h"
#include "game/state/GameManager.h"
#include "game/state/RobotBodyBuilder.h"
#include "game/state/RobotBuilder.h"
#include "platform/content/ComponentRegistry.h"

namespace ra::game {

void RegisterGameComponents() {
  auto& registry = ComponentRegistry::Get();

  // state
  registry.Add<GameManager>("GameManager")
      .Field("catalogue", &GameManager::catalogue)
      .Field("deleteAll", &GameManager::deleteAll)
      .Method("GiveDiamonds", &GameManager::GiveDiamonds);
  registry.Add<RobotBodyBuilder>("RobotBodyBuilder")
      .Field("wheel1Pos", &RobotBodyBuilder::wheel1Pos)
      .Field("wheel2Pos", &RobotBodyBuilder::wheel2Pos)
      .Field("wheel3Pos", &RobotBodyBuilder::wheel3Pos)
      .Field("wheel4Pos", &RobotBodyBuilder::wheel4Pos)
      .Field("weapon1Pos", &RobotBodyBuilder::weapon1Pos)
      .Field("weapon2Pos", &RobotBodyBuilder::weapon2Pos)
      .Field("NosPos1", &RobotBodyBuilder::NosPos1)
      .Field("NosPos2", &RobotBodyBuilder::NosPos2);
  registry.Add<RobotBuilder>("RobotBuilder")
      .Field("health", &RobotBuilder::health)
      .Field("explisionPS", &RobotBuilder::explisionPS)
      .Field("collisionPS", &RobotBuilder::collisionPS)
      .Field("ShopLogoPos", &RobotBuilder::ShopLogoPos);

  // match
  registry.Add<GameplayManager>("GameplayManager")
      .Field("basePrefab", &GameplayManager::basePrefab)
      .Field("joyStickCanvas", &GameplayManager::joyStickCanvas)
      .Field("ObjToDisable", &GameplayManager::ObjToDisable)
      .Field("objToDisableOnLeave", &GameplayManager::objToDisableOnLeave)
      .Field("objToEnableOnLeave", &GameplayManager::objToEnableOnLeave)
      .Field("armPart", &GameplayManager::armPart)
      .Field("leftShoulder", &GameplayManager::leftShoulder)
      .Field("RightShoulder", &GameplayManager::RightShoulder)
      .Field("ArmsXYScale", &GameplayManager::ArmsXYScale)
      .Field("ArmsZScale", &GameplayManager::ArmsZScale)
      .Field("diamondPrefab", &GameplayManager::diamondPrefab)
      .Method("CreateArms", &GameplayManager::CreateArms)
      .Method("DestroyArms", &GameplayManager::DestroyArms);
  registry.Add<InputManager>("InputManager");

  // robot
  RegisterEnum<RobotControllerType>({{"PLAYER", 0}, {"CPU", 1}, {"OTHERPLAYER", 2}});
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
      .Method("StopAttack", &RobotController::StopAttack)
      // The other game's damage report, by remote call.
      .Method("RemoveHealthOnNetwork", &RobotController::RemoveHealthOnNetwork);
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
  registry.Add<WheelNetworkSync>("WheelNetworkSync").Field("angle", &WheelNetworkSync::angle);

  // shell
  RegisterEnum<RotateForeverInAxis::axis>({{"X", 0}, {"Y", 1}, {"Z", 2}});
  registry.Add<RotateForeverInAxis>("RotateForeverInAxis")
      .Field("rotationSpeed", &RotateForeverInAxis::rotationSpeed)
      .Field("myAxis", &RotateForeverInAxis::myAxis)
      .Field("autoRotate", &RotateForeverInAxis::autoRotate);
  registry.Add<ResetToUI>("ResetToUI")
      .Field("shouldAlign", &ResetToUI::shouldAlign)
      .Field("Pos", &ResetToUI::Pos)
      .Field("rotation", &ResetToUI::rotation)
      .Field("scale", &ResetToUI::scale);

  // levels
  registry.Add<LevelManager>("LevelManager")
      .Field("LevelJump", &LevelManager::LevelJump)
      .Method("GoToLevel", &LevelManager::GoToLevel);
}

}  // namespace ra::game
