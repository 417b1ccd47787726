#pragma once
// A whole file as it is on disk, bytes unchanged (a log, saved progress, a content file);
// empty when it is missing or cannot be read.

#include <filesystem>
#include <string>
#include <string_view>

namespace ra::test {

std::string ReadFile(const std::filesystem::path& file);

// Waits up to `seconds` of wall time for `text` to turn up in `file` (the log a ChildProcess
// writes, read anew ten times a second); whether it did.
bool WaitForText(const std::filesystem::path& file, std::string_view text, int seconds);

}  // namespace ra::test
