#pragma once
// Boot: the game's start-up on an engine, the one sequence the app, the whole-game tests and
// the benchmarks run. What it needs in place before: the saved progress open
// (PlayerPrefs::Open) and, for a windowed game, the window, so that the renderer and the UI
// start on it instead of the null renderer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/network/RoomClient.h"

namespace ra {
class Engine;
}

namespace ra::game {

struct BootOptions {
  // The content folder; the built-in one when empty.
  std::optional<std::filesystem::path> contentDir;
  // Seeds every random stream; a fresh seed when empty.
  std::optional<std::uint32_t> seed;
  // Engine systems that must see the first scene wake (the autoplay bot). They are added once
  // the platform is up and the content is readable, before any scene loads.
  std::function<void(Engine&)> addSystems;
  // The room service to connect to; none for an offline engine (the tests of single play).
  std::optional<NetworkSettings> rooms;
  // Load the loading scene and then the main scene at once, so the main scene runs when Boot
  // returns (tests, benchmarks); off for callers that load scenes themselves.
  bool loadScenes = true;
  // With loadScenes: load only the loading scene, whose loading screen brings the main scene
  // in the background as a player sees it (the app).
  bool throughLoadingScreen = false;
  // With loadScenes: the scene of the build list to start in after the loading scene instead
  // of the main scene, by name in any letter case ("showcase"). Boot fails (logged, naming
  // the scenes there are) for a name not in the list.
  std::string startScene;
  // Play on the sound device; off, the same voices run silently (headless runs, tests).
  bool sound = false;
};

// Starts the game on `engine`: input, rendering and UI, every component type, the project
// file, physics with the project's settings, audio and the player's settings, the scene
// source, the callers' systems, then the scenes. False (the reason logged) when the project
// file cannot be read; nothing is loaded.
bool Boot(Engine& engine, const BootOptions& options = {});

}  // namespace ra::game
