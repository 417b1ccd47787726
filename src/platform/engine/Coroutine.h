#pragma once
// Routines: C++20 coroutines that a Behaviour runs with StartCoroutine.
//
//   Coroutine Blink() {
//     while (true) { co_await WaitForSeconds{0.5f}; Toggle(); }
//   }
//
// A routine may await only the engine's waits below, an AsyncOperation (a shared_ptr to
// one; awaiting an Async<T> yields its value), or another Coroutine, which runs at once and
// resumes the caller when it ends. A routine ends when its behaviour is disabled or
// destroyed, or by StopCoroutine / StopAllCoroutines.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/AsyncOperation.h"

namespace ra {

struct WaitForSeconds {  // game time, scaled by Time::timeScale
  float seconds;
};
struct WaitForSecondsRealtime {  // unscaled time
  float seconds;
};
struct NextFrame {};      // resumes in the next frame, after Update
struct EndOfFrame {};     // resumes after this frame is rendered
struct NextFixedStep {};  // resumes after the next physics step
struct WaitUntil {        // resumes, after Update, on the first frame the predicate holds
  std::function<bool()> predicate;
};

class Coroutine;

namespace detail {

enum class WaitKind : std::uint8_t {
  None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, Child
};

struct CoroutinePromise;
using CoroutineHandle = std::coroutine_handle<CoroutinePromise>;

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0;             // Seconds / RealSeconds
  std::uint64_t stamp = 0;      // frame or fixed-step count when the wait began
  std::function<bool()> ready;  // Until
  CoroutineHandle child;        // Child: started by the scheduler, owned by it from then on
};

struct WaitAwaiter {
  CoroutinePromise* promise;
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(CoroutineHandle) noexcept;
  void await_resume() const noexcept {}
};

template <class T>
struct AsyncAwaiter {
  CoroutinePromise* promise;
  std::shared_ptr<Async<T>> op;
  bool await_ready() const noexcept { return op->isDone(); }
  void await_suspend(CoroutineHandle) noexcept;
  T await_resume() const { return op->result(); }
};

struct CoroutinePromise {
  Wait wait;
  std::exception_ptr error;

  Coroutine get_return_object();
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  WaitAwaiter await_transform(WaitForSeconds w);
  WaitAwaiter await_transform(WaitForSecondsRealtime w);
  WaitAwaiter await_transform(NextFrame);
  WaitAwaiter await_transform(EndOfFrame);
  WaitAwaiter await_transform(NextFixedStep);
  WaitAwaiter await_transform(WaitUntil w);
  WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op);
  WaitAwaiter await_transform(Coroutine&& child);
  template <class T>
  AsyncAwaiter<T> await_transform(std::shared_ptr<Async<T>> op) {
    return {this, std::move(op)};
  }
};

inline void WaitAwaiter::await_suspend(CoroutineHandle) noexcept {
  promise->wait = std::move(wait);
}
template <class T>
void AsyncAwaiter<T>::await_suspend(CoroutineHandle) noexcept {
  Wait w;
  w.kind = WaitKind::Until;
  w.ready = [op = op] { return op->isDone(); };
  promise->wait = std::move(w);
}

}  // namespace detail

// The return type of every routine. Move-only; owns the coroutine frame until it is handed
// to StartCoroutine (or awaited by another routine).
class Coroutine {
 public:
  using promise_type = detail::CoroutinePromise;

  Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Coroutine& operator=(Coroutine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Coroutine() {
    if (handle_) handle_.destroy();
  }
  detail::CoroutineHandle release() { return std::exchange(handle_, {}); }

 private:
  friend struct detail::CoroutinePromise;
  explicit Coroutine(detail::CoroutineHandle h) : handle_(h) {}
  detail::CoroutineHandle handle_;
};

// Names a running routine for StopCoroutine. Empty (0) when the routine could not start.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace ra
