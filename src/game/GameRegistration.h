#pragma once
// Names the game's components for content files. Start-up calls it once, before any scene or
// template loads; tests that build content call it too. Each subsystem adds its types here.

namespace ra::game {

void RegisterGameComponents();

// Every component type the game's content names: the platform modules' (render, input, UI,
// animation, physics) and then the game's own. What start-up and whole-game tests call.
void RegisterAllComponents();

}  // namespace ra::game
