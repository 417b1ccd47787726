/*
 * Enters three component types in the shared ComponentRegistry under string names, each with the
 * fields and methods that can be reached by name. The compiler checks the member pointers but not
 * the strings beside them, so a renamed member keeps its old name for content until the string is
 * changed too.
 */
#include "game/levels/LevelsRegistration.h"

#include "game/levels/LevelClearPanel.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelPanel.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/RenderCodecs.h"

namespace ra::game {

void RegisterLevelsComponents() {
  auto& registry = ComponentRegistry::Get();
  // Of the level manager only these two members are named here; myCurrentLevel and myCurrentStage
  // are reached from C++ alone.
  registry.Add<LevelManager>("LevelManager")
      .Field("LevelJump", &LevelManager::LevelJump)
      .Method("GoToLevel", &LevelManager::GoToLevel);
  registry.Add<LevelPanel>("LevelPanel")
      .Field("stageGOs", &LevelPanel::stageGOs)
      .Field("Filled", &LevelPanel::Filled)
      .Field("Empty", &LevelPanel::Empty)
      .Field("LevelClearedPanel", &LevelPanel::LevelClearedPanel)
      .Field("stageBanner", &LevelPanel::stageBanner)
      .Method("OnLevelCleared", &LevelPanel::OnLevelCleared)
      .Method("RemoveAllStageBars", &LevelPanel::RemoveAllStageBars);
  // The strings repeat the members' spelling exactly, RestarteLevel included, and a lookup by name
  // has to match it.
  registry.Add<LevelClearPanel>("LevelClearPanel")
      .Field("LevelCleared", &LevelClearPanel::LevelCleared)
      .Field("LevelFailed", &LevelClearPanel::LevelFailed)
      .Field("nextLevel", &LevelClearPanel::nextLevel)
      .Field("Retry", &LevelClearPanel::Retry)
      .Field("RematchButton1", &LevelClearPanel::RematchButton1)
      .Field("RematchButton2", &LevelClearPanel::RematchButton2)
      .Field("AddFriendButton1", &LevelClearPanel::AddFriendButton1)
      .Field("AddFriendButton2", &LevelClearPanel::AddFriendButton2)
      .Field("detailText", &LevelClearPanel::detailText)
      .Method("LoadNextLevel", &LevelClearPanel::LoadNextLevel)
      .Method("RestarteLevel", &LevelClearPanel::RestarteLevel)
      .Method("GoToMenu", &LevelClearPanel::GoToMenu);
}

}  // namespace ra::game
