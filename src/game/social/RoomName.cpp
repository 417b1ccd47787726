/*
 * Asks the network client for the room name at each call and caches nothing.
 */
#include "game/social/RoomName.h"

#include "platform/network/NetworkClient.h"

namespace ra::game {

std::string CurrentRoomName() {
  NetworkClient* client = NetworkClient::Find();
  return client && client->InRoom() ? client->roomName() : std::string();
}

}  // namespace ra::game
