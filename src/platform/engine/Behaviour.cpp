/*
 * Passes a behaviour's enable changes, routines and delayed calls on to the current engine and its
 * scheduler, giving the behaviour itself as owner so its work can be found and stopped as a group.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace ra {

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Attach has set the object there is nothing to refresh; Attach calls RefreshLive itself
  // and reads the flag then.
  if (gameObject()) Engine::Current().RefreshLive(this);
}

RoutineId Behaviour::StartCoroutine(Coroutine routine) {
  auto handle = routine.release();
  if (!handle) return {};
  if (!isActiveAndEnabled()) {
    // release() took the frame out of the Coroutine, so a refused routine must be destroyed here
    // or it would leak.
    handle.destroy();
    Debug::LogError("Coroutine couldn't be started because the behaviour on '" + name() +
                    "' is not active and enabled");
    return {};
  }
  return Engine::Current().scheduler().Start(this, handle);
}

void Behaviour::StopCoroutine(RoutineId id) { Engine::Current().scheduler().Stop(id); }

void Behaviour::StopAllCoroutines() { Engine::Current().scheduler().StopAll(this); }

void Behaviour::Schedule(MemberKey key, std::function<void()> fn, float seconds,
                         float repeatRate) {
  Engine& e = Engine::Current();
  e.scheduler().AddInvoke(this, key, std::move(fn), e.gameTime() + seconds, repeatRate);
}

void Behaviour::Cancel(Behaviour* owner, std::optional<MemberKey> key) {
  Engine::Current().scheduler().CancelInvokes(owner, key);
}

bool Behaviour::Pending(std::optional<MemberKey> key) const {
  return Engine::Current().scheduler().IsInvoking(this, key);
}

}  // namespace ra
