#pragma once
// The match manager, the drawing box, diamonds and the two cameras.
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterMatchComponents();

}  // namespace ra::game
