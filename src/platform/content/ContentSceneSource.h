#pragma once
// Internal: scenes from content/scenes/<Name>.json. Prepare reads and checks the file and
// everything it names (ScenePreparation.h; on the loading thread for LoadSceneAsync) and
// keeps the errors; Activate logs them and builds the scene on the main thread.

#include <memory>
#include <string>

#include "platform/engine/SceneManager.h"

namespace ra::content_detail {

class ContentSceneSource final : public SceneSource {
 public:
  std::shared_ptr<const void> Prepare(const std::string& sceneName,
                                      LoadProgress& progress) override;
  void Activate(const std::string& sceneName, std::shared_ptr<const void> prepared) override;
};

}  // namespace ra::content_detail
