#pragma once
// Event<Args...>: a static list of callbacks.
//
// Handlers are added and removed by (object, member function) identity, so the usual pattern
// is Add(this, &T::OnX) in OnEnable and Remove(this, &T::OnX) in OnDisable. Raise calls the
// handlers on a snapshot of the list: a handler may add or remove handlers (its own included)
// and the raise in progress still calls exactly the handlers present when it began — except
// that a handler whose owner is gone is never called.
//
// Events are statics and outlive every engine, while their handlers do not: an object may be
// destroyed, or its whole engine torn down (a menu reload, the end of a test), without ever
// removing what it added. So each handler remembers its owner: the world object it calls into,
// or else the engine that was running when it was added (a lambda of a test, a member of a
// plain class the engine owns). A handler whose world object is destroyed or whose engine is
// gone is dropped at the next use of the event and never called. A handler added while no
// engine runs (the "does nothing" placeholders of static start-up) belongs to the process and
// stays.

#include <cassert>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/MemberKey.h"
#include "platform/engine/Object.h"

namespace ra {

template <class... Args>
class Event {
 public:
  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    Handler h = Owned();
    h.object = object;
    h.key = MemberKey::Of(method);
    h.call = [object, method](Args... a) { (object->*method)(std::forward<Args>(a)...); };
    if constexpr (std::is_base_of_v<Object, T>) {
      h.owner = static_cast<Object*>(object)->id();
      assert(h.owner.index != ObjectId::kNone &&
             "an object adds its handlers from Awake or OnEnable, not its constructor: before it "
             "is in the world it has no id to be dropped by");
    }
    Prune();
    handlers_.push_back(std::move(h));
  }
  // A handler that is never removed by identity (the "does nothing" placeholder, tests).
  void Add(std::function<void(Args...)> fn) {
    Handler h = Owned();
    h.call = std::move(fn);
    Prune();
    handlers_.push_back(std::move(h));
  }
  // Removes the most recently added matching handler, if any.
  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    // Pruned first: a dead handler's object address may since belong to a new object.
    Prune();
    MemberKey key = MemberKey::Of(method);
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (it->object == object && it->key == key) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  // An event created holding one handler that does nothing, so raising it never finds it
  // empty (the events the game raises without testing for handlers start so).
  static Event WithEmptyHandler() {
    Event event;
    event.Add([](Args...) {});
    return event;
  }
  bool hasHandlers() const {
    Prune();
    return !handlers_.empty();
  }
  std::size_t size() const {
    Prune();
    return handlers_.size();
  }

  void Raise(Args... args) const {
    Prune();
    std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot)
      if (Live(h)) h.call(args...);  // an earlier handler may have destroyed this one's owner
  }

 private:
  struct Handler {
    const void* object = nullptr;
    MemberKey key;
    ObjectId owner;            // the world object called into, when it is one
    std::uint64_t engine = 0;  // serial of the object table running at Add; 0: none ran
    std::function<void(Args...)> call;
  };
  static Handler Owned() {
    Handler h;
    if (ObjectTable::HasCurrent()) h.engine = ObjectTable::Current().serial();
    return h;
  }
  static bool Live(const Handler& h) {
    if (h.owner.index != ObjectId::kNone) return ObjectTable::IsAlive(h.owner);
    return ObjectTable::IsRunning(h.engine);
  }
  // Dropping dead handlers changes nothing a caller can see, so the const queries do it too.
  void Prune() const {
    std::erase_if(handlers_, [](const Handler& h) { return !Live(h); });
  }

  mutable std::vector<Handler> handlers_;
};

}  // namespace ra
