#pragma once
// A server run by a test, its standard output read line by line as it comes: a thread
// collects the lines, so the server never blocks on a full pipe and a test can wait for what
// it says. The server dies with the test process (a test killed on its time limit takes it
// along), and the object stops it by its process id when it goes, also when the test fails.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ra::test {

class PipedProcess {
 public:
  // Starts args[0] with `args`; pid() stays -1 when it cannot (no pipe, no fork).
  explicit PipedProcess(std::vector<std::string> args);
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The first line from line `from` on that contains `text`; empty after `timeout` without
  // one, or once the output has ended without one.
  std::string WaitForLine(const std::string& text, std::size_t from = 0,
                          std::chrono::seconds timeout = std::chrono::seconds(10));
  // The lines so far from line `from` on, and all of them as one text.
  std::vector<std::string> Lines(std::size_t from = 0);
  std::string output();
  void Signal(int signal);
  // Waits for it to end by itself: the exit code, or minus the signal that ended it.
  int Wait();
  // Asks it to stop (SIGTERM) and waits; SIGKILL once `grace` has passed.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));
  // SIGKILL and wait: it gets no chance to flush anything.
  void Kill();

 private:
  void Read();

  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

}  // namespace ra::test
