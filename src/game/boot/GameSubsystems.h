#pragma once
// The game's subsystems, named for content. The one place that lists them: a new subsystem
// adds its registration function to RegisterGameComponents.

namespace ra::game {

// Every game component type, subsystem by subsystem, lowest layer first.
void RegisterGameComponents();

// Every component type the game's content names: the platform modules' (render, input, UI,
// animation, physics, audio) and then the game's own. Safe to call more than once.
void RegisterAllComponents();

}  // namespace ra::game
