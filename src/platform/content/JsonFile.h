#pragma once
// Internal: reading a content file into JSON with errors that name the file and the place the
// text breaks.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/LoadContext.h"

namespace ra::content_detail {

enum class JsonFileStatus { Ok, Missing, Broken };

// Reads root()/relativePath. Missing files are not recorded in `errors` (the caller knows
// best how to say what was looked for); unreadable or unparsable ones are.
template <class Json>
JsonFileStatus ReadJsonFile(const std::string& relativePath, Json& out,
                            LoadContext::ErrorList& errors);

}  // namespace ra::content_detail
