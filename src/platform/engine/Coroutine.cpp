/*
 * Turns what a routine awaits into a Wait record. Each await_transform here builds the record, and
 * the awaiter's await_suspend moves it into the promise, where it says what the routine is waiting
 * for.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/Engine.h"

namespace ra::detail {

Coroutine CoroutinePromise::get_return_object() {
  return Coroutine(CoroutineHandle::from_promise(*this));
}

namespace {
Wait Make(WaitKind kind) {
  Wait w;
  w.kind = kind;
  return w;
}
}  // namespace

WaitAwaiter CoroutinePromise::await_transform(WaitForSeconds s) {
  Wait w = Make(WaitKind::Seconds);
  // The deadline is fixed when the await starts: 0.5 seconds asked for at game time 10 gives 10.5.
  w.until = Engine::Current().gameTime() + s.seconds;
  return {this, std::move(w)};
}
WaitAwaiter CoroutinePromise::await_transform(WaitForSecondsRealtime s) {
  Wait w = Make(WaitKind::RealSeconds);
  w.until = Engine::Current().realTime() + s.seconds;
  return {this, std::move(w)};
}
WaitAwaiter CoroutinePromise::await_transform(NextFrame) { return {this, Make(WaitKind::NextFrame)}; }
WaitAwaiter CoroutinePromise::await_transform(EndOfFrame) {
  return {this, Make(WaitKind::EndOfFrame)};
}
WaitAwaiter CoroutinePromise::await_transform(NextFixedStep) {
  return {this, Make(WaitKind::FixedStep)};
}
WaitAwaiter CoroutinePromise::await_transform(WaitUntil u) {
  Wait w = Make(WaitKind::Until);
  w.ready = std::move(u.predicate);
  return {this, std::move(w)};
}
WaitAwaiter CoroutinePromise::await_transform(std::shared_ptr<AsyncOperation> op) {
  Wait w = Make(WaitKind::Until);
  // The lambda shares ownership, so the operation lives through the wait even if the caller drops
  // its pointer.
  w.ready = [op = std::move(op)] { return op->isDone(); };
  return {this, std::move(w)};
}
WaitAwaiter CoroutinePromise::await_transform(Coroutine&& child) {
  Wait w = Make(WaitKind::Child);
  // Taking the handle leaves the temporary Coroutine empty, so its destructor does not destroy the
  // child's frame.
  w.child = child.release();
  return {this, std::move(w)};
}

}  // namespace ra::detail
