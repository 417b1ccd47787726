#pragma once
// Reading a JSON file (content, settings) so that no file, however broken, can take the game
// down: every failure becomes one line naming the file and what is wrong with it.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/content/LoadContext.h"

namespace ra {

enum class JsonFileStatus { Ok, Missing, Broken };

// Deepest nesting of arrays and objects a file may have. The parser itself keeps its own
// stack, but everything that walks a value afterwards (the loaders, messages that show a
// value, the value's destructor) recurses; our deepest real file nests 14 levels.
inline constexpr int kJsonMaxDepth = 128;

// Reads and parses `file`. A missing file only returns Missing (the caller knows best what was
// looked for). Anything else that keeps the file from being used (a folder or a device at the
// path, a read error, bad JSON, a number beyond a double's range, nesting deeper than
// kJsonMaxDepth) returns Broken with "<shown>: <what is wrong>" in `error`.
template <class Json>
JsonFileStatus ReadJsonFile(const std::filesystem::path& file, std::string_view shown, Json& out,
                            std::string& error);

// Parses `text` under the same limits; false with "<shown>: <what is wrong>" in `error`.
template <class Json>
bool ParseJson(std::string_view text, std::string_view shown, Json& out, std::string& error);

namespace content_detail {

// Reads Content::root()/relativePath, adding the error of a broken file to `errors`.
template <class Json>
JsonFileStatus ReadJsonFile(const std::string& relativePath, Json& out,
                            LoadContext::ErrorList& errors);

}  // namespace content_detail
}  // namespace ra
