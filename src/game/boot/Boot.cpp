#include "game/boot/Boot.h"

#include <chrono>

#include "game/boot/GameSubsystems.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

namespace ra::game {

bool Boot(Engine& engine, const BootOptions& options) {
  Random::InitState(options.seed
                        ? *options.seed
                        : static_cast<std::uint32_t>(
                              std::chrono::steady_clock::now().time_since_epoch().count()));
  // Input first, then the renderer (on the open window, or the null one), then the UI on both.
  UiSystem::Install(engine);
  // Component types before any file is read: scenes and templates name them.
  RegisterAllComponents();
  if (options.contentDir) Content::SetRoot(*options.contentDir);
  if (!Content::LoadProject()) {
    Debug::LogError(Str("Boot: cannot start without the project file ",
                        (Content::root() / "project.json").string(),
                        "; pass --content-dir with the game's content folder"));
    return false;
  }
  // After the project: physics takes the project's gravity, step and layer matrix.
  InstallPhysics(engine);
  InstallAudio(engine, options.sound);
  Content::InstallSceneSource();
  if (options.addSystems) options.addSystems(engine);
  if (options.loadScenes) {
    engine.LoadSceneNow(0);
    engine.LoadSceneNow(1);
  }
  return true;
}

}  // namespace ra::game
