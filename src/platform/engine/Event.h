#pragma once
// Event<Args...>: a static list of callbacks.
//
// Handlers are added and removed by (object, member function) identity, so the usual pattern
// is Add(this, &T::OnX) in OnEnable and Remove(this, &T::OnX) in OnDisable. Raise calls the
// handlers on a snapshot of the list: a handler may add or remove handlers (its own included)
// and the raise in progress still calls exactly the handlers present when it began — except
// that a handler whose object has been destroyed is never called.

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/MemberKey.h"
#include "platform/engine/Ref.h"

namespace ra {

template <class... Args>
class Event {
 public:
  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    Handler h;
    h.object = object;
    h.key = MemberKey::Of(method);
    h.call = [object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); };
    if constexpr (std::is_base_of_v<Object, T>) h.life = Ref<Object>(object);
    handlers_.push_back(std::move(h));
  }
  // A handler that is never removed by identity (the "does nothing" placeholder, tests).
  void Add(std::function<void(Args...)> fn) {
    Handler h;
    h.call = std::move(fn);
    handlers_.push_back(std::move(h));
  }
  // Removes the most recently added matching handler, if any.
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    MemberKey key = MemberKey::Of(method);
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (it->object == object && it->key == key) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  bool hasHandlers() const { return !handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

  void Raise(Args... args) const {
    std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) {
      if (h.object && h.life.id().index != ObjectId::kNone && !h.life) continue;
      h.call(args...);
    }
  }

 private:
  struct Handler {
    const void* object = nullptr;
    MemberKey key;
    Ref<Object> life;  // set when the handler's object is a world object
    std::function<void(Args...)> call;
  };
  std::vector<Handler> handlers_;
};

}  // namespace ra
