#pragma once
// Internal: what loading a scene does before its objects are built, on the loading thread
// when the scene loads in the background:
//   1. find    scan the scene file's text, and that of every file found, for strings naming
//              templates ("robot/HealthBar" when content/prefabs/robot/HealthBar.json
//              exists), data files ("catalogue.json") and assets of a registered kind
//              (AssetKinds.h): a plain scan for string literals, no parsing
//   2. parse   the scene and every file found
//   3. decode  every asset found: images, meshes with their GPU arrays, materials
//   4. check   every template, those found last first (usually the ones the others nest),
//              then the scene itself
// Steps 2 to 4 are the counted work, one unit per file parsed, asset decoded and file
// checked, all of it known once step 1 is over: the fraction never runs backwards, stays 0
// for the scan and is the true share of the load from then on.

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
