#pragma once
// The game fixture with a throw-away content folder for the match's templates, and the match's
// statics reset between tests.

#include <fstream>
#include <string>
#include <string_view>

#include "game/GameFixture.h"
#include "game/GameRegistration.h"
#include "game/match/GameplayManager.h"
#include "game/match/InputManager.h"
#include "platform/content/Content.h"
#include "support/TempDir.h"

namespace ra::game::test {

class MatchFixture : public GameFixture {
 protected:
  MatchFixture() {
    RegisterGameComponents();
    Content::SetRoot(content_.path());
  }
  ~MatchFixture() override {
    for (auto* e : {&GameplayManager::OnGameEnded, &GameplayManager::onGameLeave,
                    &GameplayManager::OnStageCleared, &GameplayManager::OnMultiplayerRestarted,
                    &GameplayManager::OnMultiplayerWin, &GameplayManager::OnMultiplayerLose,
                    &GameplayManager::onUserLeftRoom})
      e->Clear();
    Content::SetRoot(RA_CONTENT_DIR);
  }

  // Writes content/<relative> of the test's own folder.
  void Write(const std::string& relative, std::string_view text) {
    auto path = content_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  ra::test::TempDir content_{"ra-match-content"};
};

}  // namespace ra::game::test
