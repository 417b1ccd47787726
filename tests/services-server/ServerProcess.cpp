#include "ServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace ra::test {

namespace {

constexpr const char* kPostgresBin = "/usr/lib/postgresql/15/bin";

// stdoutFd -1 sends the child's output to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd, const char* asUser) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(stdoutFd >= 0 ? stdoutFd : open("/dev/null", O_WRONLY), STDOUT_FILENO);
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

// A postmaster is no child of ours (pg_ctl leaves it to init), so once it exits it may stay a
// zombie until init reaps it: that counts as gone.
bool Alive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

}  // namespace

std::string ServerBinary() {
  return std::string(RA_BINARY_DIR) + "/server/services/robot-arena-services";
}

ServerProcess::ServerProcess(std::vector<std::string> args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    ADD_FAILURE() << "pipe() failed";
    return;
  }
  args.insert(args.begin(), ServerBinary());
  args.insert(args.end(), {"--port", "0", "--address", "127.0.0.1"});
  pid_ = Spawn(args, pipeFds[1], nullptr);
  close(pipeFds[1]);
  std::string out;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  const auto colon = out.rfind(':');
  if (out.starts_with("listening on ") && colon != std::string::npos) {
    port_ = std::stoi(out.substr(colon + 1));
  } else {
    ADD_FAILURE() << "robot-arena-services did not start (" << ServerBinary() << ")";
    Stop();
  }
}

ServerProcess::~ServerProcess() { Stop(); }

int ServerProcess::Stop() {
  if (pid_ <= 0) return 0;
  kill(pid_, SIGTERM);
  const int status = Wait(pid_);
  pid_ = -1;
  return status;
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  Wait(pid_);
  pid_ = -1;
}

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
                             -1, user);
  if (Wait(initdb) != 0) {
    ADD_FAILURE() << "initdb failed in " << data;
    return;
  }
  const std::string options = "-p " + std::to_string(port) + " -k " + folder.string() +
                              " -c listen_addresses='' -c fsync=off -c max_connections=200";
  const pid_t start = Spawn(
      {bin + "/pg_ctl", "-D", data, "-o", options, "-w", "-l", (folder / "log").string(), "start"},
      -1, user);
  const int started = Wait(start);
  std::ifstream pidFile(data + "/postmaster.pid");
  pidFile >> postmaster_;
  if (started != 0 || !Alive(postmaster_)) {
    ADD_FAILURE() << "pg_ctl start failed; see " << (folder / "log").string();
    return;
  }
  url_ = "postgresql:///postgres?host=" + folder.string() + "&port=" + std::to_string(port) +
         "&user=postgres";
}

PostgresCluster::~PostgresCluster() {
  if (!Alive(postmaster_)) return;
  // SIGQUIT is PostgreSQL's immediate shutdown: nothing here needs to survive.
  kill(postmaster_, SIGQUIT);
  for (int i = 0; i < 500 && Alive(postmaster_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace ra::test
