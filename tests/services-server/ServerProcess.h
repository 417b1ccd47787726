#pragma once
// Test helpers that run the real services on loopback: a robot-arena-services process on a
// free port, and a throwaway PostgreSQL cluster in a temp folder. Both are stopped by their
// process id in the destructor, so a failing test leaves nothing running, and both also stop
// when the test program dies without destructors (an abort, a crash).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/PipedProcess.h"

namespace ra::test {

class ServerProcess {
 public:
  // Starts robot-arena-services with `args` (plus --port 0 --address 127.0.0.1) and waits for
  // its "listening on" line. Fails the test (ADD_FAILURE) and leaves port() 0 when it exits
  // first.
  explicit ServerProcess(std::vector<std::string> args);

  int port() const { return port_; }
  pid_t pid() const { return process_.pid(); }
  // SIGTERM and wait (SIGKILL after 10 s); the destructor does the same if still running.
  void Stop();
  // SIGKILL and wait: the process gets no chance to flush anything.
  void Kill();

 private:
  PipedProcess process_;
  int port_ = 0;
};

class PostgresCluster {
 public:
  // initdb + pg_ctl start in `folder` on a free port, as the postgres user when run as root.
  // available() is false (with why()) when the PostgreSQL binaries are not installed.
  explicit PostgresCluster(const std::filesystem::path& folder);
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  bool available() const { return !url_.empty(); }
  const std::string& why() const { return why_; }
  const std::string& url() const { return url_; }  // postgresql:///postgres?host=...
  pid_t postmaster() const { return postmaster_; }

 private:
  std::filesystem::path folder_;
  std::string url_;
  std::string why_;
  pid_t postmaster_ = -1;
  // A process that stops the postmaster when the write end of its pipe, lifeline_, closes:
  // in the destructor, or with this process whatever ends it.
  pid_t watchdog_ = -1;
  int lifeline_ = -1;
};

// True while `pid` runs a PostgreSQL postmaster (not a zombie, not another program).
bool PostmasterAlive(pid_t pid);

// A TCP port on loopback that was free a moment ago.
int FreePort();

// The absolute path of the built server.
std::string ServerBinary();

}  // namespace ra::test
