#include "game/boot/Boot.h"

#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/boot/GameSubsystems.h"
#include "game/shell/FullscreenKey.h"
#include "game/shell/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Strings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UiSystem.h"

namespace ra::game {

namespace {

// The build-list index of `name`, letter case aside; -1 (logged) when it is not there.
int SceneIndex(const Engine& engine, const std::string& name) {
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::vector<std::string>& scenes = engine.buildList();
  std::string names;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (lower(scenes[i]) == lower(name)) return static_cast<int>(i);
    names += (i ? ", " : "") + scenes[i];
  }
  Debug::LogError(Str("Boot: no scene named \"", name, "\" to start in; the scenes are ", names));
  return -1;
}

}  // namespace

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
  // The player's sound, display and graphics settings, as last saved.
  PlayerSettings::Load().Apply();
  engine.AddSystem(std::make_unique<FullscreenKey>());  // after the input system
  Content::InstallSceneSource();
  // Before the scenes: the room connection connects as the main scene starts.
  if (options.rooms) engine.AddSystem(std::make_unique<RoomClient>(*options.rooms));
  if (options.addSystems) options.addSystems(engine);
  if (!options.loadScenes) return true;
  int start = 1;
  if (!options.startScene.empty()) {
    start = SceneIndex(engine, options.startScene);
    if (start < 0) return false;
  }
  engine.LoadSceneNow(0);
  if (options.throughLoadingScreen && options.startScene.empty()) return true;
  engine.LoadSceneNow(start);
  return true;
}

}  // namespace ra::game
