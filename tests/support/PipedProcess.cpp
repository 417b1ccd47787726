/*
 * Forks a child whose standard output goes into a pipe, and collects what it prints on a reader
 * thread. Read splits the bytes into lines_ and signals changed_, on which WaitForLine sleeps;
 * once that thread runs, lines_ and ended_ are touched only under mutex_. Wait, Stop and Kill reap
 * the child and set pid_ to -1, so a later call sends nothing to a process number the system may
 * have reused.
 */
#include "support/PipedProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace ra::test {

namespace {

int Reap(pid_t pid) {
  int status = 0;
  // A signal can interrupt the wait, so EINTR starts it again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

PipedProcess::PipedProcess(std::vector<std::string> args) {
  // One that cannot start has ended: nothing waits for its lines.
  int out[2];
  if (pipe(out) != 0) {
    ended_ = true;
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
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
  // The parent gives up its write end, or read would never report the end of the output after the
  // child exits.
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    ended_ = true;
    return;
  }
  fd_ = out[0];
  reader_ = std::thread([this] { Read(); });
}

PipedProcess::~PipedProcess() {
  Stop();
  if (reader_.joinable()) reader_.join();  // the pipe closes with the process
  if (fd_ >= 0) close(fd_);
}

std::string PipedProcess::WaitForLine(const std::string& text, std::size_t from,
                                      std::chrono::seconds timeout) {
  std::unique_lock lock(mutex_);
  std::string found;
  changed_.wait_for(lock, timeout, [&] {
    for (std::size_t i = from; i < lines_.size(); ++i)
      if (lines_[i].find(text) != std::string::npos) {
        found = lines_[i];
        return true;
      }
    return ended_;
  });
  return found;
}

std::vector<std::string> PipedProcess::Lines(std::size_t from) {
  std::lock_guard lock(mutex_);
  if (from >= lines_.size()) return {};
  return {lines_.begin() + static_cast<std::ptrdiff_t>(from), lines_.end()};
}

std::string PipedProcess::output() {
  std::string all;
  for (const std::string& l : Lines()) all += l + "\n";
  return all;
}

void PipedProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int PipedProcess::Wait() {
  if (pid_ <= 0) return -1;
  const int status = Reap(pid_);
  pid_ = -1;
  // An exit with code 3 gives 3; an end by SIGKILL gives -9.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

void PipedProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // If the loop has already reaped the child, this call returns -1 rather than 0 and Kill is
  // skipped.
  if (waitpid(pid_, &status, WNOHANG) == 0) Kill();
  pid_ = -1;
}

void PipedProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Reap(pid_);
  pid_ = -1;
}

void PipedProcess::Read() {
  std::string pending;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    std::lock_guard lock(mutex_);
    // One read may bring several lines or part of one; the part waits in pending for its newline.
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

}  // namespace ra::test
