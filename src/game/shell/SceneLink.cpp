#include "game/shell/SceneLink.h"

#include "platform/engine/SceneManager.h"

namespace ra::game {

// An unknown name is logged by the scene manager, naming the project file to add it to.
void SceneLink::Open() { SceneManager::LoadScene(sceneName); }

}  // namespace ra::game
