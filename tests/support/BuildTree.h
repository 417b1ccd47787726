#pragma once
// The build folder and the source tree of the running test, found at run time so that no test
// object names the folder its clone is in (every clone compiles alike and shares ccache).
// Test programs live in <build>/tests/; the build folder's share/robot-arena/content links to
// the tree's content (cmake/Install.cmake).

#include <filesystem>

namespace ra::test {

std::filesystem::path BinaryDir();
std::filesystem::path SourceDir();

}  // namespace ra::test
