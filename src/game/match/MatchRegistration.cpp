#include "game/match/MatchRegistration.h"

#include "game/match/CameraLerp.h"
#include "game/match/CheckForTapInside.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "game/match/MinimalCameraLerp.h"
#include "game/match/diamondScript.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"

namespace ra::game {

void RegisterMatchComponents() {
  auto& registry = ComponentRegistry::Get();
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
      .Field("armSwing", &GameplayManager::armSwing)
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
}

}  // namespace ra::game
