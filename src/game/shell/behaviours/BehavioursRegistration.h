#pragma once
// The small behaviours of menus and models that robot assembly and the shop add to models.
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterShellBehaviours();

}  // namespace ra::game
