/*
 * Reads the device's secret from its file, or makes and stores a new one. Get accepts the first
 * line only if it passes IsSecret, and tries to move a rejected file aside. A missing or rejected
 * file leads on to 32 random bytes, written as hex with a newline. A new secret is returned only
 * after its whole line was written; otherwise the caller gets an empty string.
 */
#include "platform/services/DeviceSecret.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Strings.h"
#include "platform/services/api/ServicesApi.h"

namespace ra {

namespace {

// Uppercase digits are refused, matching the lowercase that Get writes; 64 digits are two for each
// of its 32 bytes.
bool IsSecret(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string DeviceSecret::Get() {
  const auto file = Application::persistentDataPath() / api::kDeviceSecretFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::ifstream in(file);
    std::string text;
    // If nothing can be read, text stays empty and is handled like any other rejected content.
    std::getline(in, text);
    if (IsSecret(text)) return text;
    Debug::LogError(Str(file.string(), ": not a device secret (64 hex digits); kept as ",
                        file.string(),
                        ".bad and replaced by a new one, so this device signs in "
                        "as a new player"));
    std::filesystem::rename(file, file.string() + ".bad", ec);
  }
  unsigned char random[32];
  if (RAND_bytes(random, sizeof random) != 1) {
    Debug::LogError("device secret: the system's random source failed; not signing in");
    return "";
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string secret;
  for (unsigned char b : random) {
    // High half first: 0x3f gives '3' (0x3f >> 4 is 3), then 'f' (0x3f & 15 is 15).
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
  // The mode passed to open counts only when it creates the file; this also narrows one that
  // already existed.
  fchmod(fd, 0600);
  close(fd);
  return secret;
}

}  // namespace ra
