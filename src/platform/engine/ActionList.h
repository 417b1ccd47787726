#pragma once
// ActionList: the calls a control makes when it fires (a button's click). Calls wired in the
// scene file and listeners added by code run in the order they were added; a call whose
// target object is gone is skipped.

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/Ref.h"

namespace ra {

class ActionList {
 public:
  void AddListener(std::function<void()> fn) { calls_.push_back({{}, false, std::move(fn)}); }
  // A call bound to a world object; skipped once that object is destroyed.
  void AddCall(Ref<Object> target, std::function<void()> fn) {
    calls_.push_back({target, true, std::move(fn)});
  }
  void RemoveAllListeners() { calls_.clear(); }
  std::size_t size() const { return calls_.size(); }
  void Invoke() const {
    auto snapshot = calls_;  // a call may rewire the list
    for (auto& c : snapshot)
      if (!c.bound || c.target) c.fn();
  }

 private:
  struct Call {
    Ref<Object> target;
    bool bound = false;
    std::function<void()> fn;
  };
  std::vector<Call> calls_;
};

}  // namespace ra
