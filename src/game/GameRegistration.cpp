#include "game/GameRegistration.h"

#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "game/state/GameManager.h"
#include "game/state/RobotBodyBuilder.h"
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

  // levels
  registry.Add<LevelManager>("LevelManager")
      .Field("LevelJump", &LevelManager::LevelJump)
      .Method("GoToLevel", &LevelManager::GoToLevel);
}

}  // namespace ra::game
