#include "platform/content/ContentSceneSource.h"

#include <exception>

#include "platform/content/Content.h"
#include "platform/content/JsonFile.h"
#include "platform/content/PrefabLibrary.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateBuilder.h"
#include "platform/engine/Debug.h"

namespace ra::content_detail {

namespace {
struct PreparedScene {
  std::shared_ptr<const Template> scene;  // null when the file is unusable
  LoadContext::ErrorList errors;          // logged on the main thread, in Activate
};
}  // namespace

std::shared_ptr<const void> ContentSceneSource::Prepare(const std::string& sceneName) {
  // Never null: the engine only activates what Prepare returns, and the errors must reach the
  // log from the main thread.
  auto prepared = std::make_shared<PreparedScene>();
  if (auto bad = CheckContentName(sceneName, "scene")) {
    prepared->errors.push_back("LoadScene: " + *bad);
    return prepared;
  }
  const std::string relative = "scenes/" + sceneName + ".json";
  const std::string shown = Content::DisplayName(relative);
  nlohmann::ordered_json doc;
  switch (ReadJsonFile(relative, doc, prepared->errors)) {
    case JsonFileStatus::Missing:
      prepared->errors.push_back(shown + ": no such file; scene \"" + sceneName +
                                 "\" is in the build list, so add its file");
      break;
    case JsonFileStatus::Broken:
      break;
    case JsonFileStatus::Ok:
      try {
        prepared->scene = TemplateCompiler::CompileScene(doc, shown, prepared->errors);
      } catch (const std::exception& e) {
        prepared->errors.push_back(shown + ": could not be read: " + e.what());
      }
      break;
  }
  return prepared;
}

void ContentSceneSource::Activate(const std::string&, std::shared_ptr<const void> prepared) {
  auto scene = std::static_pointer_cast<const PreparedScene>(prepared);
  for (const std::string& e : scene->errors) Debug::LogError(e);
  if (!scene->scene) return;
  LoadContext::ErrorList errors;
  TemplateBuilder builder(errors);
  std::vector<GameObject*> roots = builder.BuildHeld(*scene->scene, nullptr);
  for (const std::string& e : errors) Debug::LogError(e);
  TemplateBuilder::Release(roots);
}

}  // namespace ra::content_detail
