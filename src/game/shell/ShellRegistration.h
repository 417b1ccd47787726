#pragma once

namespace ra::game {
// Makes the shell's components (the loading screen, the game's sounds, the settings panel)
// available to content.
void RegisterShellComponents();
}  // namespace ra::game
