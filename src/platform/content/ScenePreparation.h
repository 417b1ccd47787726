#pragma once
// Internal: what loading a scene does before its objects are built, on the loading thread
// when the scene loads in the background. Three steps, all of the work counted:
//   1. read    the scene file and every file that a string of a file already read names:
//              templates ("robot/HealthBar" when content/prefabs/robot/HealthBar.json
//              exists) and data files ("catalogue.json"); note each string that a
//              registered asset kind names (AssetKinds.h)
//   2. decode  every asset noted: images, meshes with their GPU arrays, materials
//   3. check   every template read, those named last first (they are usually the ones the
//              others nest), then the scene itself
// One unit of work per file read, asset decoded and file checked. The units are added once
// step 1 has found them all, with the reading counted as done, so the fraction never runs
// backwards: it stays 0 for the few milliseconds of reading and is the true share of the
// load from then on.

#include <memory>
#include <string>

#include "platform/content/LoadContext.h"
#include "platform/content/Template.h"
#include "platform/engine/SceneManager.h"

namespace ra::content_detail {

struct PreparedScene {
  std::shared_ptr<const Template> scene;  // null when the file is unusable
  LoadContext::ErrorList errors;          // logged on the main thread, when it activates
};

// Never null: the engine only activates what Prepare returns, and the errors must reach the
// log from the main thread.
std::shared_ptr<PreparedScene> PrepareScene(const std::string& sceneName, LoadProgress& progress);

}  // namespace ra::content_detail
