#include "platform/engine/Object.h"

#include <atomic>
#include <cassert>

namespace ra {

namespace {
ObjectTable* g_current = nullptr;

// Generations and table serials both come from here, so no number is issued twice in a process.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}
}  // namespace

ObjectTable::ObjectTable() : previous_(g_current), serial_(NextSerial()) { g_current = this; }

ObjectTable::~ObjectTable() {
  // Objects may look each other up while they are deleted; keep the table current until
  // every slot is empty.
  for (auto& s : slots_) s.object.reset();
  g_current = previous_;
}

ObjectTable& ObjectTable::Current() {
  assert(g_current && "no engine is running: create an ra::Engine before making objects");
  return *g_current;
}

bool ObjectTable::HasCurrent() { return g_current != nullptr; }

bool ObjectTable::IsAlive(ObjectId id) {
  for (const ObjectTable* t = g_current; t; t = t->previous_)
    if (t->Resolve(id)) return true;
  return false;
}

bool ObjectTable::IsRunning(std::uint64_t serial) {
  if (serial == 0) return true;
  for (const ObjectTable* t = g_current; t; t = t->previous_)
    if (t->serial_ == serial) return true;
  return false;
}

void ObjectTable::Insert(std::unique_ptr<Object> object) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.generation = NextSerial();
  object->id_ = ObjectId{index, s.generation};
  s.object = std::move(object);
}

void ObjectTable::Release(ObjectId id) {
  assert(Resolve(id) && "released an object that is already gone");
  Slot& s = slots_[id.index];
  s.generation = 0;  // retire the id before the destructor runs, so lookups during it miss
  std::unique_ptr<Object> dying = std::move(s.object);
  dying.reset();
  free_.push_back(id.index);
}

}  // namespace ra
