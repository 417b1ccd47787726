#include "Room.h"

namespace ra::rooms {

using protocol::kViewsPerActor;

int Room::Add(std::uint32_t connection) {
  const int actor = nextActor_++;
  members_[actor] = connection;
  return actor;
}

void Room::Remove(int actor) {
  members_.erase(actor);
  // The departed actor's allocations and stream history go too; its number is never reused.
  auto first = usedViewIds_.lower_bound(actor * kViewsPerActor);
  usedViewIds_.erase(first, usedViewIds_.lower_bound((actor + 1) * kViewsPerActor));
  for (auto it = lastStream_.begin(); it != lastStream_.end();)
    it = it->first / kViewsPerActor == actor ? lastStream_.erase(it) : std::next(it);
}

std::vector<std::int32_t> Room::actors() const {
  std::vector<std::int32_t> out;
  for (const auto& [actor, connection] : members_) out.push_back(actor);
  return out;
}

int Room::AllocateViewId(int actor) {
  // Lowest free id: diamonds come and go all match long, so ids of removed ones are reused.
  for (int id = actor * kViewsPerActor + 1; id < (actor + 1) * kViewsPerActor; ++id)
    if (usedViewIds_.insert(id).second) return id;
  return 0;
}

bool Room::RemoveObject(int viewId) {
  if (objects_.erase(viewId) == 0) return false;
  usedViewIds_.erase(viewId);
  lastStream_.erase(viewId);
  return true;
}

std::vector<int> Room::RemoveObjectsOf(int actor) {
  std::vector<int> removed;
  for (const auto& [id, created] : objects_)
    if (id / kViewsPerActor == actor) removed.push_back(id);
  for (int id : removed) RemoveObject(id);
  return removed;
}

bool Room::AcceptStream(int viewId, std::uint32_t seq) {
  auto [it, fresh] = lastStream_.try_emplace(viewId, seq);
  if (fresh) return true;
  if (seq <= it->second) return false;
  it->second = seq;
  return true;
}

}  // namespace ra::rooms
