/*
 * Spawns a program with merged environment and output, and tracks its end. Running polls and Wait
 * blocks, and whichever collects the process first keeps its status in status_ and sets reaped_,
 * so later calls answer from there.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "support/BuildTree.h"

extern char** environ;

namespace ra::test {

ChildProcess::ChildProcess(std::vector<std::string> args, const std::filesystem::path& output,
                           std::vector<std::string> env) {
  std::vector<char*> argv;
  // These pointers lead into args and env, which must stay unchanged until the spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) {
    const std::string_view inherited(*e);
    // Compares whole names up to '=': with "HOME=/tmp" in env, an inherited "HOME=/root" is
    // dropped but "HOMEPAGE=x" stays.
    const auto named = [&](const std::string& mine) {
      return inherited.substr(0, inherited.find('=')) == mine.substr(0, mine.find('='));
    };
    if (std::none_of(env.begin(), env.end(), named)) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Appends, so a second run on the same file keeps the first one's output.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&files);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Running()) {
    kill(pid_, SIGKILL);
    Wait();
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void ChildProcess::Signal(int signal) {
  // Once reaped, the pid may belong to another process, so it gets no signal.
  if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

int ChildProcess::Wait() {
  if (pid_ <= 0) return -1;
  if (!reaped_) {
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  return WIFSIGNALED(status_) ? -WTERMSIG(status_) : -1;
}

std::string GameBinary() { return (BinaryDir() / "src" / "robot-arena").string(); }

}  // namespace ra::test
