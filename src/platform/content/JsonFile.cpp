#include "platform/content/JsonFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/content/Content.h"

namespace ra::content_detail {

template <class Json>
JsonFileStatus ReadJsonFile(const std::string& relativePath, Json& out,
                            LoadContext::ErrorList& errors) {
  const std::filesystem::path full = Content::root() / relativePath;
  const std::string shown = Content::DisplayName(relativePath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) {
    if (!std::filesystem::exists(full, ec)) return JsonFileStatus::Missing;
    errors.push_back(shown + ": not a file");
    return JsonFileStatus::Broken;
  }
  std::ifstream in(full, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    errors.push_back(shown + ": cannot be read");
    return JsonFileStatus::Broken;
  }
  try {
    out = Json::parse(text);
  } catch (const typename Json::parse_error& e) {
    // what() is "[json.exception.parse_error.101] parse error at line 3, column 5: ...";
    // the bracketed id means nothing to whoever fixes the file.
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != what.npos)
      what.erase(0, close + 2);
    errors.push_back(shown + ": " + what);
    return JsonFileStatus::Broken;
  }
  return JsonFileStatus::Ok;
}

template JsonFileStatus ReadJsonFile<nlohmann::json>(const std::string&, nlohmann::json&,
                                                     LoadContext::ErrorList&);
template JsonFileStatus ReadJsonFile<nlohmann::ordered_json>(const std::string&,
                                                             nlohmann::ordered_json&,
                                                             LoadContext::ErrorList&);

}  // namespace ra::content_detail
