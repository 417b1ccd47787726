#pragma once
// The real robot-arena-rooms on loopback for client tests: started on a free port (the server
// picks it and names it in its first line), stopped by its process id when the object goes,
// also when the test fails. Its standard output is collected, which is where the metrics go
// when asked (SIGUSR1). It binds 127.0.0.1 unless a test asks for the server's own default
// (all interfaces), so a test run opens nothing to the network.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/install/InstallLayout.h"
#include "support/BuildTree.h"
#include "support/PipedProcess.h"

namespace ra::test {

class RoomServerProcess {
 public:
  enum class Bind { Loopback, ServerDefault };

  explicit RoomServerProcess(std::vector<std::string> extraArgs = {}, Bind bind = Bind::Loopback)
      : process_([&] {
          std::vector<std::string> args = {
              (BinaryDir() / "server" / "rooms" / "robot-arena-rooms").string(), "--port", "0",
              "--config", install::ConfigFile().string()};
          if (bind == Bind::Loopback) args.insert(args.end(), {"--address", "127.0.0.1"});
          // Later options win, so a test's own --address or --port replaces these.
          args.insert(args.end(), extraArgs.begin(), extraArgs.end());
          return args;
        }()) {
    const std::string marker = "listening on UDP port ";
    const std::string line = process_.WaitForLine(marker);
    if (auto at = line.find(marker); at != std::string::npos)
      port_ = std::atoi(line.c_str() + at + marker.size());
  }
  // Asks the server to stop (SIGTERM) and waits for it; SIGKILL after 3 s.
  void Stop() { process_.Stop(std::chrono::seconds(3)); }
  // SIGKILL: gone without a goodbye, as a crashed or unplugged server.
  void Kill() { process_.Kill(); }

  // 0 when the server did not start (its output says why).
  int port() const { return port_; }
  std::string output() { return process_.output(); }
  // A counter or gauge from a fresh metrics dump: "rooms_rooms",
  // "rooms_drops_total{reason=\"not_owner\"}"; -1 when it is missing.
  long Metric(const std::string& name) {
    const std::size_t from = process_.Lines().size();
    process_.Signal(SIGUSR1);
    process_.WaitForLine("# EOF", from);
    for (const std::string& line : process_.Lines(from))
      if (line.rfind(name + " ", 0) == 0) return std::atol(line.c_str() + name.size());
    return -1;
  }
  // The first line from `from` on that contains `text`; empty after 10 s without one.
  std::string WaitForLine(const std::string& text, std::size_t from = 0) {
    return process_.WaitForLine(text, from);
  }

 private:
  PipedProcess process_;
  int port_ = 0;
};

}  // namespace ra::test
