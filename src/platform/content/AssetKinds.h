#pragma once
// Kinds of asset that content files name by a string: images, meshes, materials. The module
// that decodes a kind registers it at start-up (before any scene loads); a background scene
// load then decodes every asset its files name on the loading thread, through the kind's own
// cache, so building the scene's objects on the main thread finds them decoded.
//
// A string may name assets of several kinds (or none, most text does not); a false guess
// only decodes something early, and an asset that fails to decode is left for the field that
// names it to report.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ra {

struct AssetKind {
  std::string name;  // "image"; adding a kind again under its name replaces it
  // True when `name` names an existing asset of this kind. Cheap (a file or table look-up):
  // it runs for every string of every file a scene names.
  std::function<bool(std::string_view name)> names;
  // Decodes it into the kind's cache. Thread-safe.
  std::function<void(std::string_view name)> load;
};

class AssetKinds {
 public:
  static void Add(AssetKind kind);
  static const std::vector<AssetKind>& All();
};

}  // namespace ra
