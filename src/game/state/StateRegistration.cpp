/*
 * Registers GameManager and RobotBodyBuilder under text names, together with the members content
 * may set or call.
 */
#include "game/state/StateRegistration.h"

#include "game/state/GameManager.h"
#include "game/state/RobotBodyBuilder.h"
#include "platform/content/ComponentRegistry.h"

namespace ra::game {

// Each string is the name content uses, separate from the C++ member beside it: renaming a member
// needs only its pointer changed here, while changing a string breaks content that uses the old
// one.
void RegisterStateComponents() {
  auto& registry = ComponentRegistry::Get();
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
}

}  // namespace ra::game
