#pragma once
// Robot assembly, the robot controller and the weapon components.
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterRobotComponents();

}  // namespace ra::game
