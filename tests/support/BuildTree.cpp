/*
 * Works out the build folder from the running program's place and the source tree from the content
 * link in it.
 */
#include "support/BuildTree.h"

#include <system_error>

#include "platform/install/InstallLayout.h"

namespace ra::test {

std::filesystem::path BinaryDir() { return install::ProgramDir().parent_path(); }

std::filesystem::path SourceDir() {
  std::error_code ec;
  const auto content =
      std::filesystem::canonical(BinaryDir() / "share" / "robot-arena" / "content", ec);
  // Empty if the link does not resolve.
  return ec ? std::filesystem::path() : content.parent_path();
}

}  // namespace ra::test
