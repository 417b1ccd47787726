#pragma once
// Names the game's components for content files. Start-up calls it once, before any scene or
// template loads; tests that build content call it too. Each subsystem adds its types here.

namespace ra::game {

void RegisterGameComponents();

}  // namespace ra::game
