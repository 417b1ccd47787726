#pragma once
// A program run by a test as a process of its own (the game itself, to be killed or run twice),
// with standard output and error going to one file. The process is killed and reaped when the
// object goes, so a failing test leaves nothing running.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ra::test {

class ChildProcess {
 public:
  // Starts args[0] with `args` and this process's environment plus `env` ("NAME=value", which
  // win over inherited ones); a failed start leaves pid() at -1.
  ChildProcess(std::vector<std::string> args, const std::filesystem::path& output,
               std::vector<std::string> env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // True while the process has not ended (reaping it if it has).
  bool Running();
  void Signal(int signal);
  // Waits for the end: the exit code, or minus the signal that ended it.
  int Wait();

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool reaped_ = false;
};

// The game built beside the tests.
std::string GameBinary();

}  // namespace ra::test
