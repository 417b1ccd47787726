#pragma once
// A full disk for the lifetime of the object, for this process only and without privileges:
// the file-size limit (RLIMIT_FSIZE) drops to 0, so every write to a regular file fails (EFBIG,
// with SIGXFSZ ignored) as on a disk with no space left. Pipes, sockets and memory maps are
// untouched, so the test and its log carry on. The destructor gives the space back.

#include <sys/resource.h>

#include <csignal>

namespace ra::test {

class DiskFull {
 public:
  DiskFull() {
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit none = previous_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = SIG_DFL;
};

}  // namespace ra::test
