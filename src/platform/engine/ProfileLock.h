#pragma once
// ProfileLock: one game at a time on a player's data folder. Two games on one profile would
// each play from their own copy of the saved progress and overwrite each other's diamonds and
// levels, so the second one must not start.
//
// The lock is an advisory flock() on `<datadir>/game.lock`, which holds the owner's process id
// for the message. The kernel drops the lock when its process ends in any way (kill -9, a
// crash, a power cut), so a lock file left behind by a dead game never blocks the next start.

#include <filesystem>
#include <optional>
#include <string>

namespace ra {

class ProfileLock {
 public:
  // Takes the lock of the data folder `dir` (which must exist) for as long as the returned
  // object lives. Empty when another process holds it or the lock file cannot be made; `error`
  // then says which, naming the folder ("the profile in DIR is in use by another game
  // (process N)"), for the caller to add what the person should do.
  static std::optional<ProfileLock> Take(const std::filesystem::path& dir, std::string& error);

  ProfileLock(ProfileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ProfileLock& operator=(ProfileLock&&) = delete;
  ProfileLock(const ProfileLock&) = delete;
  ~ProfileLock();

 private:
  explicit ProfileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace ra
