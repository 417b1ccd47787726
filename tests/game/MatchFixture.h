#pragma once
// The game fixture with a throw-away content folder for the match's templates.

#include <fstream>
#include <string>
#include <string_view>

#include "game/GameFixture.h"
#include "game/boot/GameSubsystems.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "platform/content/Content.h"
#include "platform/install/InstallLayout.h"
#include "support/TempDir.h"

namespace ra::game::test {

class MatchFixture : public GameFixture {
 protected:
  MatchFixture() { Content::SetRoot(content_.path()); }
  ~MatchFixture() override { Content::SetRoot(install::ContentDir()); }

  // Writes content/<relative> of the test's own folder.
  void Write(const std::string& relative, std::string_view text) {
    auto path = content_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // An arena template "Arena" with the named places the match looks up: the stage floor as its
  // first child, the spawn points and camera place as direct children, the doors deeper down
  // (at x -20 and 20 from the arena's origin, which stands at `origin`).
  void WriteArena(const std::string& origin = "[0, 0, 0]") {
    Write("prefabs/Arena.json", R"({"name": "Arena", "transform": {"position": )" + origin +
                                    R"(}, "children": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [40, 1, 24]}]},
        {"name": "PlayerPos", "transform": {"position": [-10, 1, 0]}},
        {"name": "OtherPos", "transform": {"position": [10, 1, 0]}},
        {"name": "AIPos0", "transform": {"position": [10, 1, 0]}},
        {"name": "AIPos1", "transform": {"position": [10, 1, 3]}},
        {"name": "AIPos2", "transform": {"position": [10, 1, -3]}},
        {"name": "AIPos3", "transform": {"position": [5, 1, 3]}},
        {"name": "AIPos4", "transform": {"position": [5, 1, -3]}},
        {"name": "CameraPos", "transform": {"position": [0, 12, -14]}},
        {"name": "Walls", "children": [
          {"name": "West", "children": [{"name": "leftdoor", "transform": {"position": [-20, 0, 0]}}]},
          {"name": "East", "children": [{"name": "rightdoor", "transform": {"position": [20, 0, 0]}}]}
        ]}]})");
  }

  ra::test::TempDir content_{"ra-match-content"};
};

}  // namespace ra::game::test
