/*
 * Creates a folder with a random name on construction and deletes its whole tree on destruction.
 */
#include "support/TempDir.h"

#include <random>
#include <system_error>

namespace ra::test {

TempDir::TempDir(const std::string& prefix) {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto p = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(rd()) + std::to_string(attempt));
    // False means the folder already existed: it is left to its owner and the next attempt draws a
    // new name.
    if (std::filesystem::create_directories(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("TempDir: could not create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace ra::test
