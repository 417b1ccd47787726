/*
 * Runs jobs on a fixed set of threads that take them from one queue, oldest first; the mutex
 * guards the queue and the stop flag, and the condition variable wakes idle workers.
 */
#include "WorkerPool.h"

#include <cassert>

namespace ra::services {

WorkerPool::WorkerPool(int threads, std::size_t maxQueued) : maxQueued_(maxQueued) {
  assert(threads > 0 && "a worker pool needs a worker");
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

bool WorkerPool::TrySubmit(Job&& job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= maxQueued_) return false;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void WorkerPool::Submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void WorkerPool::Stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    // Lets a repeated call, such as the destructor's after an explicit Stop, return at once.
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
    dropped.swap(queue_);
  }
  ready_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
  // Dropped jobs let go of what they hold (connections waiting for an answer) here, outside
  // the lock.
}

void WorkerPool::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Tested before the queue is touched, so a stopping worker takes no further job.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so a job may itself submit more work.
    job();
  }
}

}  // namespace ra::services
