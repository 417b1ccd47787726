/*
 * Tells the component registry which game types content may name, and which of their fields and
 * methods go with them. Each Add ties a string to a C++ type, and the chained Field and Method
 * calls tie further strings to its members, so the strings are the contract with content while the
 * compiler checks the member pointers. No component is created here; the code only fills the
 * registry reached through ComponentRegistry::Get. It has to run before a scene or template that
 * uses these names is loaded.
 */
#include "game/GameRegistration.h"

#include "game/levels/LevelClearPanel.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelPanel.h"
#include "game/match/CameraLerp.h"
#include "game/match/CheckForTapInside.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "game/match/MinimalCameraLerp.h"
#include "game/match/diamondScript.h"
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
#include "platform/animation/AnimationRegistration.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/input/InputRegistration.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderRegistration.h"
#include "platform/ui/UiRegistration.h"

namespace ra::game {

// Goes area by area: state, match, robot, shell, levels. A new field or handler that content uses
// needs its line here as well as in its class. The member pointers are taken from outside the
// classes, so the members must be accessible here, in practice public.
void RegisterGameComponents() {
  // Held by reference, since the entries must land in the shared registry; a copy would take them
  // and vanish when the function returns.
  auto& registry = ComponentRegistry::Get();

  // state
  registry.Add<GameManager>("GameManager")
      .Field("catalogue", &GameManager::catalogue)
      .Field("deleteAll", &GameManager::deleteAll)
      .Method("GiveDiamonds", &GameManager::GiveDiamonds);
  // The string is the name content uses and the pointer is where the value goes. The compiler
  // cannot compare the two: pairing "wheel1Pos" with &RobotBodyBuilder::wheel2Pos still builds
  // when both members have the same type, and the value then lands in the wrong one.
  registry.Add<RobotBodyBuilder>("RobotBodyBuilder")
      .Field("wheel1Pos", &RobotBodyBuilder::wheel1Pos)
      .Field("wheel2Pos", &RobotBodyBuilder::wheel2Pos)
      .Field("wheel3Pos", &RobotBodyBuilder::wheel3Pos)
      .Field("wheel4Pos", &RobotBodyBuilder::wheel4Pos)
      .Field("weapon1Pos", &RobotBodyBuilder::weapon1Pos)
      .Field("weapon2Pos", &RobotBodyBuilder::weapon2Pos)
      .Field("NosPos1", &RobotBodyBuilder::NosPos1)
      .Field("NosPos2", &RobotBodyBuilder::NosPos2);
  // The strings repeat the members' spelling, as in explisionPS. Renaming the member only needs
  // the pointer changed; changing the string also changes the name content has to use.
  registry.Add<RobotBuilder>("RobotBuilder")
      .Field("health", &RobotBuilder::health)
      .Field("explisionPS", &RobotBuilder::explisionPS)
      .Field("collisionPS", &RobotBuilder::collisionPS)
      .Field("ShopLogoPos", &RobotBuilder::ShopLogoPos);

  // match
  registry.Add<GameplayManager>("GameplayManager")
      .Field("basePrefab", &GameplayManager::basePrefab)
      .Field("myJoystick", &GameplayManager::myJoystick)
      .Field("joyStickCanvas", &GameplayManager::joyStickCanvas)
      .Field("ObjToDisable", &GameplayManager::ObjToDisable)
      .Field("objToDisableOnLeave", &GameplayManager::objToDisableOnLeave)
      .Field("objToEnableOnLeave", &GameplayManager::objToEnableOnLeave)
      .Field("levelText", &GameplayManager::levelText)
      .Field("Diamonds", &GameplayManager::Diamonds)
      .Field("LevelPlaces", &GameplayManager::LevelPlaces)
      .Field("armPart", &GameplayManager::armPart)
      .Field("leftShoulder", &GameplayManager::leftShoulder)
      .Field("RightShoulder", &GameplayManager::RightShoulder)
      .Field("ArmsXYScale", &GameplayManager::ArmsXYScale)
      .Field("ArmsZScale", &GameplayManager::ArmsZScale)
      .Field("diamondPrefab", &GameplayManager::diamondPrefab)
      .Method("CreateArms", &GameplayManager::CreateArms)
      .Method("DestroyArms", &GameplayManager::DestroyArms)
      .Method("LeaveGame", &GameplayManager::LeaveGame)
      .Method("RestartLevel", &GameplayManager::RestartLevel);
  registry.Add<InputManager>("InputManager")
      .Field("isEnabled", &InputManager::isEnabled)
      .Field("DrawingArea", &InputManager::DrawingArea)
      .Field("UICAM", &InputManager::UICAM)
      .Field("topLeft", &InputManager::topLeft)
      .Field("bottomRight", &InputManager::bottomRight)
      .Field("trailParent", &InputManager::trailParent);
  // Registered by name alone: content can name the type, but this entry exposes no field or method
  // of it.
  registry.Add<CheckForTapInside>("CheckForTapInside");
  registry.Add<diamondScript>("diamondScript");
  registry.Add<CameraLerp>("CameraLerp")
      .Field("MakerPosition", &CameraLerp::MakerPosition)
      .Field("StagePosition", &CameraLerp::StagePosition)
      .Field("FollowPosition", &CameraLerp::FollowPosition)
      .Field("FollowRotation", &CameraLerp::FollowRotation)
      .Field("playerTransform", &CameraLerp::playerTransform)
      .Method("MakerToStage", &CameraLerp::MakerToStage)
      .Method("StageToFollow", &CameraLerp::StageToFollow)
      .Method("StageToMaker", &CameraLerp::StageToMaker);
  registry.Add<MinimalCameraLerp>("MinimalCameraLerp");

  // robot
  RegisterEnum<RobotControllerType>({{"PLAYER", 0}, {"CPU", 1}, {"OTHERPLAYER", 2}});
  // The enum entry above lets PLAYER, CPU and OTHERPLAYER stand for 0, 1 and 2; those numbers are
  // written out by hand and must stay in step with the enum. The methods are listed so that they
  // can be reached by name, so renaming the RemoveHealthOnNetwork string would leave the remote
  // call without its target.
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
  // The clip's event reaches AllowHittingAgain by its string, so dropping or renaming that entry
  // would leave the swing not re-armed after a hit.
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
  // The axis registered above is an enum nested in this class, with X, Y and Z as 0, 1 and 2; it
  // has nothing to do with the WeaponManager field that is also called axis.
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
  // OnLevelCleared is a method of this panel; the LevelManager member of the same name is an event
  // and is not registered.
  registry.Add<LevelPanel>("LevelPanel")
      .Field("stageGOs", &LevelPanel::stageGOs)
      .Field("Filled", &LevelPanel::Filled)
      .Field("Empty", &LevelPanel::Empty)
      .Field("LevelClearedPanel", &LevelPanel::LevelClearedPanel)
      .Method("OnLevelCleared", &LevelPanel::OnLevelCleared)
      .Method("RemoveAllStageBars", &LevelPanel::RemoveAllStageBars);
  // Two sprites and six buttons come from content. Only the button handlers are listed as methods:
  // those that show a result are subscribed in code by LevelClearPanel::OnEnable, so content has
  // no need to name them.
  registry.Add<LevelClearPanel>("LevelClearPanel")
      .Field("LevelCleared", &LevelClearPanel::LevelCleared)
      .Field("LevelFailed", &LevelClearPanel::LevelFailed)
      .Field("nextLevel", &LevelClearPanel::nextLevel)
      .Field("Retry", &LevelClearPanel::Retry)
      .Field("RematchButton1", &LevelClearPanel::RematchButton1)
      .Field("RematchButton2", &LevelClearPanel::RematchButton2)
      .Field("AddFriendButton1", &LevelClearPanel::AddFriendButton1)
      .Field("AddFriendButton2", &LevelClearPanel::AddFriendButton2)
      .Method("LoadNextLevel", &LevelClearPanel::LoadNextLevel)
      .Method("RestarteLevel", &LevelClearPanel::RestarteLevel)
      .Method("GoToMenu", &LevelClearPanel::GoToMenu);
}

// One call covers content that mixes platform and game types. Another platform module with
// components would need its own call here, ahead of the game's.
void RegisterAllComponents() {
  RegisterRenderComponents();
  RegisterInputComponents();
  RegisterUiComponents();
  RegisterAnimationComponents();
  RegisterPhysicsComponents();
  RegisterGameComponents();
}

}  // namespace ra::game
