#pragma once
// A whole file as it is on disk, bytes unchanged (a log, saved progress, a content file);
// empty when it is missing or cannot be read.

#include <filesystem>
#include <string>

namespace ra::test {

std::string ReadFile(const std::filesystem::path& file);

}  // namespace ra::test
