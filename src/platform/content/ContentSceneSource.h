#pragma once
// Internal: scenes from content/scenes/<Name>.json. Prepare reads and checks the file (on the
// loading thread for LoadSceneAsync) and keeps its errors; Activate logs them and builds the
// scene on the main thread.

#include <memory>
#include <string>

#include "platform/engine/SceneManager.h"

namespace ra::content_detail {

class ContentSceneSource final : public SceneSource {
 public:
  std::shared_ptr<const void> Prepare(const std::string& sceneName) override;
  void Activate(const std::string& sceneName, std::shared_ptr<const void> prepared) override;
};

}  // namespace ra::content_detail
