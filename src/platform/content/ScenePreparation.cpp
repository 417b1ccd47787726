#include "platform/content/ScenePreparation.h"

#include <deque>
#include <exception>
#include <filesystem>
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
  bool ok = false;  // read and parsed
  nlohmann::ordered_json doc;
};

// Step 1's bookkeeping: the files to read (and read), and the assets their strings name.
class Reader {
 public:
  std::deque<FileRead> files;  // grows while its files are walked: references must hold
  std::vector<std::pair<const AssetKind*, std::string>> assets;

  void Read(std::size_t from) {
    for (std::size_t i = from; i < files.size(); ++i) {
      FileRead& f = files[i];
      // Errors here are reported where the file is used: templates when step 3 checks them
      // again from scratch, data files by the component that reads them.
      LoadContext::ErrorList ignored;
      const std::string relative = f.isTemplate ? "prefabs/" + f.name + ".json" : f.name;
      f.ok = ReadJsonFile(relative, f.doc, ignored) == JsonFileStatus::Ok;
      if (f.ok) Walk(f.doc);
    }
  }

  void Walk(const nlohmann::ordered_json& j) {
    if (j.is_string()) {
      Note(j.get_ref<const std::string&>());
    } else if (j.is_structured()) {
      for (const auto& item : j) Walk(item);
    }
  }

 private:
  void Note(const std::string& s) {
    if (s.empty() || s.size() > kLongestContentName) return;
    const std::filesystem::path& root = Content::root();
    // Only safe relative names: nothing outside the content folder is read ahead.
    if (CheckContentName(s, "template")) return;
    if (IsFile(root / "prefabs" / (s + ".json"))) Add(s, true);
    if (EndsWith(s, ".json") && IsFile(root / s)) Add(s, false);
    for (const AssetKind& kind : AssetKinds::All())
      if (seenAssets_.insert({kind.name, s}).second && kind.names(s)) assets.push_back({&kind, s});
  }
  void Add(const std::string& name, bool isTemplate) {
    if (!seenFiles_.insert({isTemplate, name}).second) return;
    FileRead f;
    f.name = name;
    f.isTemplate = isTemplate;
    files.push_back(std::move(f));
  }

  std::set<std::pair<bool, std::string>> seenFiles_;
  std::set<std::pair<std::string, std::string>> seenAssets_;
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
  nlohmann::ordered_json doc;
  const JsonFileStatus status = ReadJsonFile(relative, doc, prepared->errors);
  if (status != JsonFileStatus::Ok) {
    if (status == JsonFileStatus::Missing)
      prepared->errors.push_back(shown + ": no such file; scene \"" + sceneName +
                                 "\" is in the build list, so add its file");
    progress.AddWork(1), progress.Done(1);
    return prepared;
  }

  // 1. read
  Reader reader;
  reader.Walk(doc);
  reader.Read(0);
  std::size_t templates = 0;
  for (const FileRead& f : reader.files) templates += f.isTemplate ? 1 : 0;
  const int read = 1 + static_cast<int>(reader.files.size());
  progress.AddWork(read + static_cast<int>(reader.assets.size() + templates) + 1);
  progress.Done(read);

  // 2. decode
  for (const auto& [kind, name] : reader.assets) {
    kind->load(name);
    progress.Done();
  }

  // 3. check
  for (auto f = reader.files.rbegin(); f != reader.files.rend(); ++f) {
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
