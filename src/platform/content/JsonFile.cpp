#include "platform/content/JsonFile.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/content/Content.h"
#include "platform/engine/Strings.h"

namespace ra {

namespace {

// The library's messages quote the text they stopped at, which may be a whole line of the file.
constexpr std::size_t kLongestLibraryMessage = 200;

// Where the nesting first goes deeper than the limit, as "line L, column C"; empty when it
// never does. Brackets inside strings do not count.
std::string TooDeep(std::string_view text) {
  int depth = 0, line = 1, column = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) return Str("line ", line, ", column ", column);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

// what() is "[json.exception.parse_error.101] parse error at line 3, column 5: ..."; the
// bracketed id means nothing to whoever fixes the file.
std::string LibraryMessage(const std::exception& e) {
  std::string what = e.what();
  if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != what.npos)
    what.erase(0, close + 2);
  if (what.size() > kLongestLibraryMessage) what = what.substr(0, kLongestLibraryMessage) + "...";
  return what;
}

}  // namespace

template <class Json>
JsonFileStatus ReadJsonFile(const std::filesystem::path& file, std::string_view shown, Json& out,
                            std::string& error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    if (ec && ec != std::errc::no_such_file_or_directory) {
      error = Str(shown, ": cannot be read (", ec.message(), ")");
      return JsonFileStatus::Broken;
    }
    return JsonFileStatus::Missing;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = Str(shown, std::filesystem::is_directory(status) ? ": is a folder, not a file"
                                                             : ": not a file");
    return JsonFileStatus::Broken;
  }
  std::string text;
  try {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      error = Str(shown, ": cannot be read");
      return JsonFileStatus::Broken;
    }
  } catch (const std::exception& e) {
    // libstdc++ throws out of the stream buffer on a failed read (EIO, EISDIR).
    error = Str(shown, ": cannot be read (", e.what(), ")");
    return JsonFileStatus::Broken;
  }
  return ParseJson(text, shown, out, error) ? JsonFileStatus::Ok : JsonFileStatus::Broken;
}

template <class Json>
bool ParseJson(std::string_view text, std::string_view shown, Json& out, std::string& error) {
  if (const std::string at = TooDeep(text); !at.empty()) {
    error = Str(shown, ": nested deeper than ", kJsonMaxDepth, " levels at ", at);
    return false;
  }
  try {
    out = Json::parse(text);
  } catch (const std::exception& e) {
    // parse_error, and out_of_range for a number beyond a double (1e309).
    error = Str(shown, ": ", LibraryMessage(e));
    return false;
  }
  return true;
}

template bool ParseJson<nlohmann::json>(std::string_view, std::string_view, nlohmann::json&,
                                        std::string&);
template bool ParseJson<nlohmann::ordered_json>(std::string_view, std::string_view,
                                                nlohmann::ordered_json&, std::string&);

template JsonFileStatus ReadJsonFile<nlohmann::json>(const std::filesystem::path&, std::string_view,
                                                     nlohmann::json&, std::string&);

namespace content_detail {

template <class Json>
JsonFileStatus ReadJsonFile(const std::string& relativePath, Json& out,
                            LoadContext::ErrorList& errors) {
  std::string error;
  const JsonFileStatus status = ra::ReadJsonFile(Content::root() / relativePath,
                                                 Content::DisplayName(relativePath), out, error);
  if (status == JsonFileStatus::Broken) errors.push_back(std::move(error));
  return status;
}

template JsonFileStatus ReadJsonFile<nlohmann::json>(const std::string&, nlohmann::json&,
                                                     LoadContext::ErrorList&);
template JsonFileStatus ReadJsonFile<nlohmann::ordered_json>(const std::string&,
                                                             nlohmann::ordered_json&,
                                                             LoadContext::ErrorList&);

}  // namespace content_detail
}  // namespace ra
