#pragma once
// AsyncOperation: work that finishes later, possibly on another thread (a background scene
// load, a web request). Routines wait for one with `co_await op;`; the engine polls isDone()
// on the main thread once a frame, so the result is always handed over on the main thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace ra {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const { return done_.load(std::memory_order_acquire); }
  // 0..1; a scene load holds at 0.9 while its activation is held back.
  virtual float progress() const { return isDone() ? 1.0f : 0.0f; }

 protected:
  void MarkDone() { done_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> done_{false};
};

// An operation that produces a value. Complete() may be called from any thread, once.
template <class T>
class Async : public AsyncOperation {
 public:
  void Complete(T value) {
    {
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
    }
    MarkDone();
  }
  // Only valid once isDone().
  const T& result() const {
    std::lock_guard lock(mutex_);
    return *value_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<T> value_;
};

}  // namespace ra
