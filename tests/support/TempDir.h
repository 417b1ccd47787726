#pragma once
// A fresh folder under the system temp directory, removed with everything in it on scope exit.

#include <filesystem>
#include <string>

namespace ra::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "ra-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ra::test
