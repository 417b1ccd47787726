#pragma once
// Base of everything the world owns (game objects and components), and the slot table that
// owns them. Nobody else owns an Object: code keeps a Ref<T> (see Ref.h) and asks the table
// for the object each time, so a destroyed object reads as missing everywhere at once.

#include <cstdint>
#include <memory>
#include <vector>

namespace ra {

// Slot index plus the generation the object was given when it was created. Generations come
// from one process-wide counter, never from the slot: slot 0 of the next engine holds a
// different generation than slot 0 of the last one, so a handle kept past its engine (a static,
// a fixture, a handler of an event) reads as empty instead of finding an unrelated object.
// 64 bits, so the counter cannot wrap round to an old value in any run.
struct ObjectId {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t index = kNone;
  std::uint64_t generation = 0;  // 0: never issued
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  ObjectId id() const { return id_; }

 private:
  friend class ObjectTable;
  ObjectId id_;
};

class ObjectTable {
 public:
  ObjectTable();
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // The table of the running engine; there is exactly one while an Engine exists.
  static ObjectTable& Current();
  static bool HasCurrent();
  // Whether `id` names a live object of any table still running (the current one or one an
  // inner engine stands in front of).
  static bool IsAlive(ObjectId id);
  // Whether the table with this serial is still running; serial 0 (no table) counts as running.
  static bool IsRunning(std::uint64_t serial);
  // A number no other table of this process has, so "belongs to a torn-down engine" is
  // testable after the table is gone.
  std::uint64_t serial() const { return serial_; }

  template <class T, class... Args>
  T* Create(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Insert(std::move(owned));
    return raw;
  }
  Object* Resolve(ObjectId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
  }
  // Deletes the object and retires its id. Only the engine's destruction pass calls this.
  void Release(ObjectId id);
  std::size_t liveCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    std::unique_ptr<Object> object;
    std::uint64_t generation = 0;  // of the object held; 0 while the slot is free
  };
  void Insert(std::unique_ptr<Object> object);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  ObjectTable* previous_ = nullptr;
  std::uint64_t serial_;
};

}  // namespace ra
