#include "platform/content/ScenePreparation.h"

#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "platform/content/AssetKinds.h"
#include "platform/content/Content.h"
#include "platform/content/JsonFile.h"
#include "platform/content/PrefabLibrary.h"

namespace ra::content_detail {

namespace {

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

struct FileRead {
  std::string name;  // a template's name, or a data file's path under content/
  bool isTemplate = false;
  bool ok = false;  // parsed
  nlohmann::ordered_json doc;
  std::string relative() const { return isTemplate ? "prefabs/" + name + ".json" : name; }
};

// Every string literal of a JSON text without escapes (names never have any), keys included.
// A plain scan, far cheaper than parsing: finding the files comes before the counted work.
template <class Fn>
void ForEachString(const std::string& text, Fn fn) {
  std::size_t i = 0;
  while ((i = text.find('"', i)) != std::string::npos) {
    const std::size_t end = text.find_first_of("\\\"", i + 1);
    if (end == std::string::npos) return;
    if (text[end] == '\\') {  // an escape: skip the literal
      std::size_t j = end;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      i = j + 1;
      continue;
    }
    fn(std::string_view(text).substr(i + 1, end - i - 1));
    i = end + 1;
  }
}

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Step 1's bookkeeping: the files found (scanned, not yet parsed) and the assets their
// strings name.
class Finder {
 public:
  std::deque<FileRead> files;  // grows while its files are scanned: references must hold
  std::vector<std::pair<const AssetKind*, std::string>> assets;

  void Scan(const std::string& text) {
    ForEachString(text, [this](std::string_view s) { Note(std::string(s)); });
  }
  void ScanFound() {
    for (std::size_t i = 0; i < files.size(); ++i) {
      // A file that cannot be read is reported where it is used: templates when step 3
      // checks them from scratch, data files by the component that reads them.
      const std::filesystem::path p = Content::root() / files[i].relative();
      if (IsFile(p)) Scan(ReadText(p));
    }
  }

 private:
  void Note(const std::string& s) {
    if (s.empty() || s.size() > kLongestContentName || !seen_.insert(s).second) return;
    // Only safe relative names: nothing outside the content folder is read ahead.
    if (CheckContentName(s, "template")) return;
    const std::filesystem::path& root = Content::root();
    if (IsFile(root / "prefabs" / (s + ".json"))) Add(s, true);
    if (EndsWith(s, ".json") && IsFile(root / s)) Add(s, false);
    for (const AssetKind& kind : AssetKinds::All())
      if (kind.names(s)) assets.push_back({&kind, s});
  }
  void Add(const std::string& name, bool isTemplate) {
    FileRead f;
    f.name = name;
    f.isTemplate = isTemplate;
    files.push_back(std::move(f));
  }

  std::set<std::string> seen_;
};

}  // namespace

std::shared_ptr<PreparedScene> PrepareScene(const std::string& sceneName, LoadProgress& progress) {
  auto prepared = std::make_shared<PreparedScene>();
  if (auto bad = CheckContentName(sceneName, "scene")) {
    prepared->errors.push_back("LoadScene: " + *bad);
    progress.AddWork(1), progress.Done(1);
    return prepared;
  }
  const std::string relative = "scenes/" + sceneName + ".json";
  const std::string shown = Content::DisplayName(relative);

  // 1. find: the files and assets the scene names, through every file found
  Finder finder;
  if (IsFile(Content::root() / relative)) finder.Scan(ReadText(Content::root() / relative));
  finder.ScanFound();
  std::size_t templates = 0;
  for (const FileRead& f : finder.files) templates += f.isTemplate ? 1 : 0;
  const int files = static_cast<int>(finder.files.size());
  // Parsing the scene and its files, decoding, checking the templates and the scene.
  progress.AddWork(1 + files + static_cast<int>(finder.assets.size() + templates) + 1);

  // 2. parse
  nlohmann::ordered_json doc;
  const JsonFileStatus status = ReadJsonFile(relative, doc, prepared->errors);
  progress.Done();
  if (status != JsonFileStatus::Ok) {
    if (status == JsonFileStatus::Missing)
      prepared->errors.push_back(shown + ": no such file; scene \"" + sceneName +
                                 "\" is in the build list, so add its file");
    progress.Done(progress.total() - progress.done());
    return prepared;
  }
  for (FileRead& f : finder.files) {
    LoadContext::ErrorList reported;  // where the file is used, as above
    f.ok = ReadJsonFile(f.relative(), f.doc, reported) == JsonFileStatus::Ok;
    progress.Done();
  }

  // 3. decode
  for (const auto& [kind, name] : finder.assets) {
    kind->load(name);
    progress.Done();
  }

  // 4. check
  for (auto f = finder.files.rbegin(); f != finder.files.rend(); ++f) {
    if (!f->isTemplate) continue;
    PrefabLibrary::Get().Acquire(f->name, prepared->errors, f->ok ? &f->doc : nullptr);
    progress.Done();
  }
  try {
    prepared->scene = TemplateCompiler::CompileScene(doc, shown, prepared->errors);
  } catch (const std::exception& e) {
    prepared->errors.push_back(shown + ": could not be read: " + e.what());
  }
  progress.Done();
  return prepared;
}

}  // namespace ra::content_detail
