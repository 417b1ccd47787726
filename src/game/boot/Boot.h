#pragma once
// Boot: the game's start-up on an engine, the one sequence the app, the whole-game tests and
// the benchmarks run. What it needs in place before: the saved progress open
// (PlayerPrefs::Open) and, for a windowed game, the window, so that the renderer and the UI
// start on it instead of the null renderer.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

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
  // Load the loading scene and then the main scene, as a start of the game does; off for
  // callers that load scenes themselves.
  bool loadScenes = true;
  // Play on the sound device; off, the same voices run silently (headless runs, tests).
  bool sound = false;
};

// Starts the game on `engine`: input, rendering and UI, every component type, the project
// file, physics with the project's settings, audio, the scene source, the callers' systems,
// then the scenes. False (the reason logged) when the project file cannot be read; nothing is loaded.
bool Boot(Engine& engine, const BootOptions& options = {});

}  // namespace ra::game
