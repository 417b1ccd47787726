#include "ServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "support/BuildTree.h"

namespace ra::test {

namespace {

constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

// A PostgreSQL tool run to its end, its output to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, const char* asUser) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
  if (asUser) {
    const passwd* user = getpwnam(asUser);
    if (!user || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0) _exit(126);
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::vector<std::string> ServerArgs(std::vector<std::string> args) {
  args.insert(args.begin(), ServerBinary());
  args.insert(args.end(), {"--port", "0", "--address", "127.0.0.1"});
  return args;
}

}  // namespace

// A postmaster is no child of ours (pg_ctl leaves it to init), so once it exits it may stay a
// zombie until init reaps it: that counts as gone, and so does a pid that another program has
// taken since. Only plain system calls, so the watchdog may call it between fork and exit.
bool PostmasterAlive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  char path[32] = "/proc/";
  char* end = path + 6;
  char digits[16];
  int count = 0;
  for (pid_t rest = pid; rest > 0; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
  while (count > 0) *end++ = digits[--count];
  for (const char* tail = "/stat"; *tail;) *end++ = *tail++;
  *end = '\0';
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char stat[128];
  const ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return false;
  stat[n] = '\0';
  // "pid (postgres) S ...": the name, then the state.
  const char* name = "(postgres) ";
  const char* at = stat;
  while (*at && *at != '(') ++at;
  for (const char* want = name; *want; ++want, ++at)
    if (*at != *want) return false;
  return *at != 'Z';
}

namespace {

// SIGQUIT is PostgreSQL's immediate shutdown: nothing of a test's cluster needs to survive.
// SIGKILL when it has not gone within 5 s.
void StopPostmaster(pid_t pid) {
  if (!PostmasterAlive(pid)) return;
  kill(pid, SIGQUIT);
  const timespec tick{0, 10'000'000};
  for (int i = 0; i < 500 && PostmasterAlive(pid); ++i) nanosleep(&tick, nullptr);
  if (PostmasterAlive(pid)) kill(pid, SIGKILL);
}

// A process of its own that stops the postmaster once the test process has gone, however it
// went (an assertion's abort, a crash, SIGKILL on the time limit): it reads `lifeline` until
// end of file, which comes when the last copy of the write end closes, that is when the test
// closes it or dies. In its own session, so a signal to the test's process group spares it.
pid_t Watch(pid_t postmaster, int lifeline[2]) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Between fork and exit of a threaded program: system calls only.
  setsid();
  dup2(lifeline[0], STDIN_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  close_range(3, ~0U, 0);  // the write end too, and whatever else the test has open
  char byte;
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  StopPostmaster(postmaster);
  _exit(0);
}

}  // namespace

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

std::string ServerBinary() {
  return (BinaryDir() / "server" / "services" / "robot-arena-services").string();
}

ServerProcess::ServerProcess(std::vector<std::string> args)
    : process_(ServerArgs(std::move(args))) {
  const std::string line = process_.WaitForLine("listening on ", 0, std::chrono::seconds(20));
  const auto colon = line.rfind(':');
  if (line.starts_with("listening on ") && colon != std::string::npos) {
    port_ = std::stoi(line.substr(colon + 1));
  } else {
    ADD_FAILURE() << "robot-arena-services did not start (" << ServerBinary() << ")";
    Stop();
  }
}

void ServerProcess::Stop() { process_.Stop(); }

void ServerProcess::Kill() { process_.Kill(); }

PostgresCluster::PostgresCluster(const std::filesystem::path& folder) : folder_(folder) {
  const std::string bin = kPostgresBin;
  if (!std::filesystem::exists(bin + "/initdb") || !std::filesystem::exists(bin + "/pg_ctl")) {
    why_ = "PostgreSQL 15 is not installed (" + bin + "/initdb); scripts/install-deps adds it";
    return;
  }
  // PostgreSQL refuses to run as root: then the cluster belongs to the postgres user.
  const char* user = getuid() == 0 ? "postgres" : nullptr;
  if (user) {
    const passwd* pw = getpwnam(user);
    if (!pw || chown(folder.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why_ = "running as root without a postgres user to own the cluster";
      return;
    }
  }
  const std::string data = (folder / "data").string();
  const int port = FreePort();
  const pid_t initdb = Spawn({bin + "/initdb", "-D", data, "-U", "postgres", "--auth=trust",
                              "--no-sync", "-E", "UTF8", "--no-instructions"},
                             user);
  if (Wait(initdb) != 0) {
    ADD_FAILURE() << "initdb failed in " << data;
    return;
  }
  const std::string options = "-p " + std::to_string(port) + " -k " + folder.string() +
                              " -c listen_addresses='' -c fsync=off -c max_connections=200";
  const pid_t start = Spawn(
      {bin + "/pg_ctl", "-D", data, "-o", options, "-w", "-l", (folder / "log").string(), "start"},
      user);
  const int started = Wait(start);
  std::ifstream pidFile(data + "/postmaster.pid");
  pidFile >> postmaster_;
  if (started != 0 || !PostmasterAlive(postmaster_)) {
    ADD_FAILURE() << "pg_ctl start failed; see " << (folder / "log").string();
    return;
  }
  int lifeline[2];
  if (pipe2(lifeline, O_CLOEXEC) != 0 || (watchdog_ = Watch(postmaster_, lifeline)) < 0) {
    StopPostmaster(postmaster_);
    ADD_FAILURE() << "cannot start the watchdog that stops the cluster in " << data;
    return;
  }
  close(lifeline[0]);
  lifeline_ = lifeline[1];
  url_ = "postgresql:///postgres?host=" + folder.string() + "&port=" + std::to_string(port) +
         "&user=postgres";
}

PostgresCluster::~PostgresCluster() {
  if (watchdog_ < 0) {
    StopPostmaster(postmaster_);
    return;
  }
  close(lifeline_);  // the watchdog stops the cluster, as when the test dies
  Wait(watchdog_);
}

}  // namespace ra::test
