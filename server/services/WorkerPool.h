#pragma once
// The threads that run the services' store work, away from the HTTP I/O threads: a request
// that waits on the database (SQLite's one writer, a PostgreSQL lock) holds a worker, never an
// I/O thread, so requests that need no store (GET /time) are answered meanwhile. The queue in
// front of the workers is bounded: under a flood, callers are told to come back (503) instead
// of the server growing without end.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ra::services {

class WorkerPool {
 public:
  using Job = std::function<void()>;

  // `threads` workers; at most `maxQueued` jobs waiting for one in TrySubmit.
  WorkerPool(int threads, std::size_t maxQueued);
  ~WorkerPool() { Stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a request's job; false when the queue is full, and then `job` is left as it was.
  bool TrySubmit(Job&& job);
  // Queues the server's own follow-up work (a stream's first flush, a push wake-up), which
  // other limits already bound, whatever the queue holds.
  void Submit(Job job);
  // Lets each worker finish the job in hand, drops the queued ones and joins the workers.
  // Jobs submitted afterwards are dropped.
  void Stop();

 private:
  void Work();

  std::size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ra::services
