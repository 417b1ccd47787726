#pragma once
// Base of everything the world owns (game objects and components), and the slot table that
// owns them. Nobody else owns an Object: code keeps a Ref<T> (see Ref.h) and asks the table
// for the object each time, so a destroyed object reads as missing everywhere at once.

#include <cstdint>
#include <memory>
#include <vector>

namespace ra {

// Slot index plus the generation the slot had when the object was created. A slot's
// generation grows on every release, so an id of a destroyed object never matches again.
struct ObjectId {
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t index = kNone;
  std::uint32_t generation = 0;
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
    std::uint32_t generation = 1;
  };
  void Insert(std::unique_ptr<Object> object);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  ObjectTable* previous_ = nullptr;
};

}  // namespace ra
