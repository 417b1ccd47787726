#pragma once
// Room: one room's members and shared state, as the room server keeps it. No networking here;
// RoomServer moves the messages.
//
// Invariants: actor numbers grow from 1 in join order and are never reused within a room; the
// master client is the lowest actor present; a view id is used by at most one live networked
// creation or allocation.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/network/protocol/RoomProtocol.h"

namespace ra::rooms {

class Room {
 public:
  Room(std::string name, int maxPlayers, bool listed)
      : name_(std::move(name)), maxPlayers_(maxPlayers), listed_(listed) {}

  const std::string& name() const { return name_; }
  int maxPlayers() const { return maxPlayers_; }
  bool listed() const { return listed_; }
  bool open() const { return open_; }
  void Close() { open_ = false; }
  bool full() const { return static_cast<int>(members_.size()) >= maxPlayers_; }
  bool empty() const { return members_.empty(); }

  // Members by actor number, ascending; the value is the server's connection id.
  const std::map<int, std::uint32_t>& members() const { return members_; }
  // The new member's actor number.
  int Add(std::uint32_t connection);
  void Remove(int actor);
  // 0 when the room is empty.
  int master() const { return members_.empty() ? 0 : members_.begin()->first; }
  std::vector<std::int32_t> actors() const;

  // A free id of `actor`'s range, now in use; 0 when all 999 are taken.
  int AllocateViewId(int actor);
  // Networked creations still alive, by view id: what a late joiner is sent.
  const std::map<int, protocol::Created>& objects() const { return objects_; }
  void AddObject(const protocol::Created& created) { objects_[created.viewId] = created; }
  // False when no live creation has this id.
  bool RemoveObject(int viewId);
  // Removes what `actor` created (a departing player's objects go with it); the removed ids.
  std::vector<int> RemoveObjectsOf(int actor);

  // True when `seq` is newer than every stream seen for the view; it becomes the newest.
  bool AcceptStream(int viewId, std::uint32_t seq);

 private:
  std::string name_;
  int maxPlayers_;
  bool listed_;
  bool open_ = true;
  int nextActor_ = 1;
  std::map<int, std::uint32_t> members_;
  std::set<int> usedViewIds_;
  std::map<int, protocol::Created> objects_;
  std::unordered_map<int, std::uint32_t> lastStream_;
};

}  // namespace ra::rooms
