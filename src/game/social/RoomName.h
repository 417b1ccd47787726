#pragma once
// The name of the networking room the player is in, for invitations and the room-code share;
// "" outside a room or with no room client.

#include <string>

namespace ra::game {

std::string CurrentRoomName();

}  // namespace ra::game
