#pragma once
// ActionList: the calls a control makes when it fires (a button's click). Calls wired in the
// scene file and listeners added by code run in the order they were added; a call whose
// target object is gone is skipped, unless the target handed its calls on (Redirect).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"

namespace ra {

class ActionList {
 public:
  void AddListener(std::function<void()> fn) {
    calls_.push_back({{}, false, [fn = std::move(fn)](Object*) { fn(); }});
  }
  // A call bound to a world object, which it is handed when it runs; skipped once that object
  // is destroyed, unless the object was redirected (then it runs on the object named there).
  void AddCall(Ref<Object> target, std::function<void(Object&)> fn) {
    calls_.push_back({target, true, [fn = std::move(fn)](Object* o) { fn(*o); }});
  }
  void RemoveAllListeners() { calls_.clear(); }
  std::size_t size() const { return calls_.size(); }
  void Invoke() const {
    auto snapshot = calls_;  // a call may rewire the list
    for (auto& c : snapshot) {
      if (!c.bound)
        c.fn(nullptr);
      else if (Object* target = Live(c.target))
        c.fn(target);
    }
  }

  // Once `from` is gone, every call bound to it runs on `to`, which must be of `from`'s class:
  // a manager kept across scene loads takes over the wiring of the reloaded scene's copy of
  // itself, which goes at the end of the frame while the new scene's buttons still name it.
  static void Redirect(const Object& from, Object& to) {
    Redirects()[from.id().generation] = Ref<Object>(&to);
  }
  // A scene load: the calls wired in the scene that goes went with it, so their redirects go
  // too (the load's own going copies redirect anew as they wake). Without this the table grew
  // by one entry per kept manager and reload.
  static void ForgetRedirects() { Redirects().clear(); }
  static std::size_t RedirectCount() { return Redirects().size(); }

 private:
  struct Call {
    Ref<Object> target;
    bool bound = false;
    std::function<void(Object*)> fn;
  };
  static Object* Live(const Ref<Object>& target) {
    if (Object* o = target.get()) return o;
    auto it = Redirects().find(target.id().generation);
    return it == Redirects().end() ? nullptr : it->second.get();
  }
  // By the object generation of the gone target, which no other object of the process has.
  static std::unordered_map<std::uint64_t, Ref<Object>>& Redirects() {
    static std::unordered_map<std::uint64_t, Ref<Object>> redirects;
    return redirects;
  }
  std::vector<Call> calls_;
};

}  // namespace ra
