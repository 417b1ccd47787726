#include "game/social/RoomName.h"

#include "platform/network/RoomClient.h"

namespace ra::game {

std::string CurrentRoomName() {
  NetworkClient* client = NetworkClient::Find();
  if (!client || !client->InRoom()) return "";
  // The room client knows the name; the client interface does not carry it.
  const auto* rooms = dynamic_cast<const RoomClient*>(client);
  return rooms ? rooms->roomName() : "";
}

}  // namespace ra::game
