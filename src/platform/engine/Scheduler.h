#pragma once
// The engine's routines and delayed calls. Each belongs to one behaviour and dies with it.
// Walks are bounded by the count at their start, so routines or calls added during a walk
// wait for the next one; dead entries are swept only between walks.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MemberKey.h"
#include "platform/engine/Ref.h"

namespace ra {

class Behaviour;

class Scheduler {
 public:
  ~Scheduler();

  enum class Phase { FixedStep, Frame, EndOfFrame };

  RoutineId Start(Behaviour* owner, detail::CoroutineHandle handle);
  void Stop(RoutineId id);
  void StopAll(const Behaviour* owner);
  // Resumes every routine whose wait is over in this phase.
  void Resume(Phase phase);

  void AddInvoke(Behaviour* owner, MemberKey key, std::function<void()> fn, double due,
                 float repeatRate);
  void CancelInvokes(const Behaviour* owner, std::optional<MemberKey> key);
  bool IsInvoking(const Behaviour* owner, std::optional<MemberKey> key) const;
  // Runs the calls that are due at game time `now`.
  void RunInvokes(double now);

  std::size_t routineCount() const;

 private:
  struct Routine {
    std::uint64_t id = 0;
    Ref<Behaviour> owner;
    detail::CoroutineHandle handle;
    std::uint64_t parent = 0;  // routine waiting for this one to end, if any
    bool dead = false;
  };
  struct Invocation {
    Ref<Behaviour> owner;
    MemberKey key;
    std::function<void()> fn;
    double due = 0;
    float repeatRate = -1;
    bool cancelled = false;
  };

  bool Ready(Routine& r, Phase phase) const;
  void Step(std::size_t index);
  Routine* Find(std::uint64_t id);
  void Sweep();

  std::vector<std::unique_ptr<Routine>> routines_;
  std::vector<Invocation> invokes_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;  // > 0 while a routine runs; sweeping waits for 0
};

}  // namespace ra
