#pragma once
// The real robot-arena-rooms on loopback for client tests: started on a free port (the server
// picks it and names it in its first line), stopped by its process id when the object goes,
// also when the test fails. Its standard output is collected, which is where the metrics go
// when asked (SIGUSR1).

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ra::test {

class RoomServerProcess {
 public:
  explicit RoomServerProcess(std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {RA_BINARY_DIR "/server/rooms/robot-arena-rooms", "--port", "0",
                                     "--config", RA_CONFIG_FILE};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int out[2];
    if (pipe(out) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      // A test killed on its time limit takes its server along.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    reader_ = std::thread([this] { Read(); });
    const std::string marker = "listening on UDP port ";
    const std::string line = WaitForLine(marker);
    if (auto at = line.find(marker); at != std::string::npos)
      port_ = std::atoi(line.c_str() + at + marker.size());
  }
  ~RoomServerProcess() {
    Stop();
    reader_.join();  // the pipe closes with the process
    close(fd_);
  }
  // Asks the server to stop (SIGTERM) and waits for it; SIGKILL after 3 s.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  RoomServerProcess(const RoomServerProcess&) = delete;
  RoomServerProcess& operator=(const RoomServerProcess&) = delete;

  // 0 when the server did not start (its output says why).
  int port() const { return port_; }
  std::string output() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all;
  }
  // A counter or gauge from a fresh metrics dump: "rooms_rooms",
  // "rooms_drops_total{reason=\"not_owner\"}"; -1 when it is missing.
  long Metric(const std::string& name) {
    std::size_t from;
    {
      std::lock_guard lock(mutex_);
      from = lines_.size();
    }
    kill(pid_, SIGUSR1);
    WaitForLine("# EOF", from);
    std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < lines_.size(); ++i)
      if (lines_[i].rfind(name + " ", 0) == 0) return std::atol(lines_[i].c_str() + name.size());
    return -1;
  }
  // The first line from `from` on that contains `text`; empty after 10 s without one.
  std::string WaitForLine(const std::string& text, std::size_t from = 0) {
    std::unique_lock lock(mutex_);
    std::string found;
    changed_.wait_for(lock, std::chrono::seconds(10), [&] {
      for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos) {
          found = lines_[i];
          return true;
        }
      return ended_;
    });
    return found;
  }

 private:
  void Read() {
    std::string pending;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<std::size_t>(n));
      std::size_t nl;
      std::lock_guard lock(mutex_);
      while ((nl = pending.find('\n')) != std::string::npos) {
        lines_.push_back(pending.substr(0, nl));
        pending.erase(0, nl + 1);
      }
      changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  int port_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

}  // namespace ra::test
