#pragma once
// The shell components that need nothing of the game: the small behaviours that robot assembly
// and the shop add to models, and the menus' reset (UiManager).
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterShellBehaviours();

}  // namespace ra::game
