#pragma once
// The room connection. Names this subsystem's components for content; called from
// RegisterGameComponents.

namespace ra::game {

void RegisterNetComponents();

}  // namespace ra::game
