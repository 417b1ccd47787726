#pragma once
// Ref<T>: a handle to a world object. It reads as empty once the object is destroyed, and a
// slot reused by a new object never revives it. Use `if (ref)` for "exists"; a raw pointer
// obtained from a Ref is good for the current call only.

#include <cstddef>
#include <functional>
#include <type_traits>

#include "platform/engine/Object.h"

namespace ra {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : id_(other.id()) {}

  T* get() const {
    if (id_.index == ObjectId::kNone || !ObjectTable::HasCurrent()) return nullptr;
    return static_cast<T*>(ObjectTable::Current().Resolve(id_));
  }
  T* operator->() const {
    T* p = get();
    if (!p) MissingObject();
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  ObjectId id() const { return id_; }
  void reset() { id_ = ObjectId{}; }

  // Type-checked conversion to a derived type; empty when the object is not a U.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return id_ == o.id();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  [[noreturn]] static void MissingObject();
  ObjectId id_;
};

[[noreturn]] void RefMissingObject();  // asserts with a message that says what to do

template <class T>
void Ref<T>::MissingObject() {
  RefMissingObject();
}

}  // namespace ra

template <class T>
struct std::hash<ra::Ref<T>> {
  std::size_t operator()(const ra::Ref<T>& r) const noexcept {
    return static_cast<std::size_t>(r.id().generation);  // unique to one object in the process
  }
};
