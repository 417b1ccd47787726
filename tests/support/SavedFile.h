#pragma once
// The saved progress a file holds, read through a connection of its own as the next launch (or
// another program) would see it: every key with its value as text, sorted by key.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ra::test {

std::vector<std::pair<std::string, std::string>> SavedIn(const std::filesystem::path& file);

}  // namespace ra::test
