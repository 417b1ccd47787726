#pragma once
// The level table and its panels.
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterLevelsComponents();

}  // namespace ra::game
