/*
 * Splits a scene load in two: Prepare returns its result as a type-erased pointer, and Activate
 * casts it back, logs the errors and builds the objects. The cast is unchecked, so the pointer
 * must come from this class's Prepare.
 */
#include "platform/content/ContentSceneSource.h"

#include "platform/content/ScenePreparation.h"
#include "platform/content/TemplateBuilder.h"
#include "platform/engine/Debug.h"

namespace ra::content_detail {

std::shared_ptr<const void> ContentSceneSource::Prepare(const std::string& sceneName,
                                                        LoadProgress& progress) {
  return PrepareScene(sceneName, progress);
}

void ContentSceneSource::Activate(const std::string&, std::shared_ptr<const void> prepared) {
  auto scene = std::static_pointer_cast<const PreparedScene>(prepared);
  for (const std::string& e : scene->errors) Debug::LogError(e);
  if (!scene->scene) return;
  LoadContext::ErrorList errors;
  TemplateBuilder builder(errors);
  std::vector<GameObject*> roots = builder.BuildHeld(*scene->scene, nullptr);
  for (const std::string& e : errors) Debug::LogError(e);
  // Runs last, once the whole scene is built and its errors are logged.
  TemplateBuilder::Release(roots);
}

}  // namespace ra::content_detail
