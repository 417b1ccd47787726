#include "platform/services/DeviceSecret.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// The most of the file read: a secret is 64 digits; more is not a secret whatever it holds.
constexpr std::streamsize kMostRead = 4096;

std::string& notice() {
  static std::string text;
  return text;
}

// The secret `text` plainly holds: 64 hex digits once white space (a CRLF line end, a space an
// editor added) is dropped and capitals are lowered, as the game writes them. Empty when it
// holds none.
std::string SecretIn(const std::string& text) {
  std::string digits;
  for (unsigned char c : text) {
    if (std::isspace(c)) continue;
    if (!std::isxdigit(c)) return "";
    digits.push_back(static_cast<char>(std::tolower(c)));
  }
  return digits.size() == 64 ? digits : "";
}

// A name beside `file` that no earlier damaged copy holds: "<file>.bad", then ".bad-2", ...
std::filesystem::path FreeBadName(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path bad = file.string() + ".bad";
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(bad, ec)); ++n)
    bad = Str(file.string(), ".bad-", n);
  return bad;
}

}  // namespace

std::string DeviceSecret::Get() {
  const auto file = Application::persistentDataPath() / api::kDeviceSecretFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kMostRead, '\0');
    in.read(text.data(), kMostRead);
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (std::string secret = SecretIn(text); !secret.empty()) return secret;
    // Every damaged copy is kept: one of them may be the account's only key.
    const auto bad = FreeBadName(file);
    std::filesystem::rename(file, bad, ec);
    if (ec) {
      Debug::LogError(Str(file.string(),
                          ": not a device secret (64 hex digits), and it cannot "
                          "be moved aside (",
                          ec.message(), "); not signing in, so that it is not replaced"));
      return "";
    }
    Debug::LogError(Str(file.string(), ": not a device secret (64 hex digits); kept as ",
                        bad.string(),
                        " and replaced by a new one, so this device signs in as "
                        "a new player"));
    notice() =
        Str("This device's sign-in key was damaged, so you play as a new player now. "
            "The old key is kept in ",
            bad.string(), ".");
  }
  unsigned char random[32];
  if (RAND_bytes(random, sizeof random) != 1) {
    Debug::LogError("device secret: the system's random source failed; not signing in");
    return "";
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string secret;
  for (unsigned char b : random) {
    secret.push_back(kDigits[b >> 4]);
    secret.push_back(kDigits[b & 15]);
  }
  std::filesystem::create_directories(file.parent_path(), ec);
  // Created owner-only from the start: there is no moment in which others could read it.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string line = secret + "\n";
  if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    if (fd >= 0) close(fd);
    Debug::LogError(Str(file.string(),
                        ": cannot write the device secret; check that the data "
                        "folder is writable"));
    return "";
  }
  fchmod(fd, 0600);
  close(fd);
  return secret;
}

std::string DeviceSecret::TakeNewIdentityNotice() { return std::exchange(notice(), ""); }

}  // namespace ra
