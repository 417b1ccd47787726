#pragma once

namespace ra::game {
// Makes the shell's components (the game's sounds, the settings panel) available to content.
void RegisterShellComponents();
}  // namespace ra::game
