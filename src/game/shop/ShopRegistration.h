#pragma once
// The shop and garage: the three lists, their items and the garage robot.
// Names this subsystem's components for content; called from RegisterGameComponents.

namespace ra::game {

void RegisterShopComponents();

}  // namespace ra::game
