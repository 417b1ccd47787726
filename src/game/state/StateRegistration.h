#pragma once
// The persistent game state: the game manager and the body template marker component.
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterStateComponents();

}  // namespace ra::game
