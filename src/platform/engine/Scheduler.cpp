/*
 * Runs coroutines and timed calls on behalf of behaviours. Start and Resume both go through Step,
 * which runs a routine to its next suspension, stamps the new wait, and starts an awaited child or
 * wakes a waiting parent. Ready later compares that wait with the engine's clocks. Ending or
 * cancelling an entry only marks it; removal happens when no routine is running, so indices and
 * coroutine frames stay valid during a walk.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ra {

using detail::WaitKind;

Scheduler::~Scheduler() {
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
}

// Runs the routine up to its first suspension before returning, so it may already have ended when
// the caller receives the id.
RoutineId Scheduler::Start(Behaviour* owner, detail::CoroutineHandle handle) {
  auto r = std::make_unique<Routine>();
  r->id = nextId_++;
  r->owner = owner;
  r->handle = handle;
  // Copied because r is moved into the list on the next line.
  std::uint64_t id = r->id;
  routines_.push_back(std::move(r));
  Step(routines_.size() - 1);
  return RoutineId{id};
}

Scheduler::Routine* Scheduler::Find(std::uint64_t id) {
  for (auto& r : routines_)
    if (r->id == id) return r.get();
  return nullptr;
}

void Scheduler::Stop(RoutineId id) {
  // Only marks it: a routine may stop itself, and its frame must outlive the code running in it.
  // An unknown id is ignored.
  if (Routine* r = Find(id.value)) r->dead = true;
}

void Scheduler::StopAll(const Behaviour* owner) {
  for (auto& r : routines_)
    if (r->owner.id() == owner->id()) r->dead = true;
  // Inside a routine the sweep is left to a later call.
  if (depth_ == 0) Sweep();
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->dead; }));
}

bool Scheduler::Ready(Routine& r, Phase phase) const {
  const Engine& e = Engine::Current();
  const detail::Wait& w = r.handle.promise().wait;
  switch (w.kind) {
    case WaitKind::FixedStep:
      // The strict comparison makes a routine that suspends during one step wait for a later one.
      return phase == Phase::FixedStep && w.stamp < e.fixedStepCount();
    case WaitKind::EndOfFrame:
      return phase == Phase::EndOfFrame;
    case WaitKind::NextFrame:
      return phase == Phase::Frame && w.stamp < static_cast<std::uint64_t>(e.frameCount());
    case WaitKind::Seconds:
      // The stamp test makes even a wait of zero seconds last until the next frame.
      return phase == Phase::Frame && w.stamp < static_cast<std::uint64_t>(e.frameCount()) &&
             e.gameTime() >= w.until;
    case WaitKind::RealSeconds:
      return phase == Phase::Frame && e.realTime() >= w.until;
    case WaitKind::Until:
      // The condition is polled once per Frame phase, and an empty one is never ready.
      return phase == Phase::Frame && w.ready && w.ready();
    case WaitKind::Child:
    case WaitKind::None:
      // A parent waiting on a child is woken by Step when the child ends, not by a phase.
      return false;
  }
  return false;
}

void Scheduler::Step(std::size_t index) {
  // Routine objects are heap-allocated, so this pointer survives routines_ growing.
  Routine* r = routines_[index].get();
  if (r->dead) return;
  Behaviour* owner = r->owner.get();
  // Disabling the owner ends its routines for good; enabling it again does not bring them back.
  if (!owner || !owner->isActiveAndEnabled()) {
    r->dead = true;
    return;
  }
  ++depth_;
  // Cleared so that whatever is found after resume() was set by this run.
  r->handle.promise().wait = {};
  r->handle.resume();
  --depth_;
  auto& promise = r->handle.promise();
  if (r->handle.done()) {
    // The error is logged and goes no further: a waiting parent still resumes as if the child had
    // ended normally.
    if (promise.error) {
      try {
        std::rethrow_exception(promise.error);
      } catch (const std::exception& ex) {
        Debug::LogError("routine of '" + owner->name() + "' ended with an error: " + ex.what());
      } catch (...) {
        Debug::LogError("routine of '" + owner->name() + "' ended with an unknown error");
      }
    }
    r->dead = true;
    if (r->parent) {
      // The routine that awaited this one goes on at once, as if the call had returned.
      for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]->id == r->parent && !routines_[i]->dead) {
          Step(i);
          break;
        }
    }
    return;
  }
  Engine& e = Engine::Current();
  // Ready compares against the same counter that is recorded here: physics steps for FixedStep,
  // frames otherwise.
  promise.wait.stamp = promise.wait.kind == WaitKind::FixedStep
                           ? e.fixedStepCount()
                           : static_cast<std::uint64_t>(e.frameCount());
  if (promise.wait.kind == WaitKind::Child) {
    auto child = std::make_unique<Routine>();
    child->id = nextId_++;
    child->owner = r->owner;
    // Emptying the promise's copy leaves the child routine as the one holder of the handle, which
    // Sweep destroys.
    child->handle = std::exchange(promise.wait.child, {});
    child->parent = r->id;
    routines_.push_back(std::move(child));
    // The child starts at once. If it finishes without suspending, the parent resumes inside this
    // call.
    Step(routines_.size() - 1);
  }
}

void Scheduler::Resume(Phase phase) {
  // Nothing is removed during the loop, since Sweep does nothing while a routine runs, so indices
  // below n stay valid.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Routine& r = *routines_[i];
    if (r.dead) continue;
    if (!r.owner || !r.owner->isActiveAndEnabled()) {
      r.dead = true;
      continue;
    }
    if (Ready(r, phase)) Step(i);
  }
  Sweep();
}

void Scheduler::Sweep() {
  if (depth_ > 0) return;
  std::erase_if(routines_, [](const std::unique_ptr<Routine>& r) {
    if (!r->dead) return false;
    if (r->handle) r->handle.destroy();
    return true;
  });
}

void Scheduler::AddInvoke(Behaviour* owner, MemberKey key, std::function<void()> fn, double due,
                          float repeatRate) {
  invokes_.push_back(Invocation{Ref<Behaviour>(owner), key, std::move(fn), due, repeatRate});
}

void Scheduler::CancelInvokes(const Behaviour* owner, std::optional<MemberKey> key) {
  // Entries are only flagged, because a call run by RunInvokes may cancel while that walk is under
  // way. No key means all of the owner's calls.
  for (auto& inv : invokes_)
    if (inv.owner.id() == owner->id() && (!key || inv.key == *key)) inv.cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour* owner, std::optional<MemberKey> key) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
    return !inv.cancelled && inv.owner.id() == owner->id() && (!key || inv.key == *key);
  });
}

void Scheduler::RunInvokes(double now) {
  std::size_t n = invokes_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > now) continue;
    // Only a destroyed owner drops the call; unlike routines, a disabled one still receives it.
    if (!invokes_[i].owner) {
      invokes_[i].cancelled = true;
      continue;
    }
    // The next time counts from the old due time, not from now, so lateness does not build up. Due
    // at 1.0 with rate 0.5 and now at 2.2, it runs once, moves to 1.5 and runs again on the next
    // walk.
    if (invokes_[i].repeatRate > 0)
      invokes_[i].due += invokes_[i].repeatRate;
    else
      invokes_[i].cancelled = true;
    // The entry is updated before the call, so a one-off no longer counts as invoking inside its
    // own function.
    auto fn = invokes_[i].fn;  // the call may add invokes and move the vector
    fn();
  }
  std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

}  // namespace ra
