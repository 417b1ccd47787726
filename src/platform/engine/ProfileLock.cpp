#include "platform/engine/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Strings.h"

namespace ra {

std::optional<ProfileLock> ProfileLock::Take(const std::filesystem::path& dir, std::string& error) {
  const std::filesystem::path file = dir / "game.lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Str("cannot make the lock file ", file.string(), " (", std::strerror(errno),
                "); pass --data-dir with a writable folder");
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char pid[32] = {};
    const ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
    ::close(fd);
    const std::string owner = n > 0 ? Str(" (process ", std::string_view(pid, n), ")") : "";
    error = err == EWOULDBLOCK
                ? Str("the profile in ", dir.string(), " is in use by another game", owner)
                : Str("cannot lock ", file.string(), " (", std::strerror(err), ")");
    return std::nullopt;
  }
  // The owner's id, for the message a second game gives; nothing depends on it.
  const std::string self = std::to_string(::getpid());
  [[maybe_unused]] const bool noted =
      ::ftruncate(fd, 0) == 0 && ::pwrite(fd, self.data(), self.size(), 0) > 0;
  return ProfileLock(fd);
}

ProfileLock::~ProfileLock() {
  // Closing the descriptor drops the lock; the file stays for the next game to lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ra
