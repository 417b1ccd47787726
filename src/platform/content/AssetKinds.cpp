/*
 * Keeps one process-wide list of asset kinds, one entry per name, built on first use and shared by
 * adding and listing.
 */
#include "platform/content/AssetKinds.h"

#include <utility>

namespace ra {

namespace {
std::vector<AssetKind>& Kinds() {
  static std::vector<AssetKind> kinds;
  return kinds;
}
}  // namespace

void AssetKinds::Add(AssetKind kind) {
  for (AssetKind& k : Kinds())
    if (k.name == kind.name) {
      k = std::move(kind);
      return;
    }
  Kinds().push_back(std::move(kind));
}
const std::vector<AssetKind>& AssetKinds::All() { return Kinds(); }

}  // namespace ra
