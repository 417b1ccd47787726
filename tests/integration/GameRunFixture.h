#pragma once
// The whole game, headless, with the real content, physics and UI, started as the app starts
// it and played through the scripted input as a person would.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "game/boot/Boot.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "support/EngineFixture.h"

namespace ra::app {

using game::GameplayManager;
using game::LevelManager;

class GameRunFixture : public test::EngineFixture {
 protected:
  // The game's start-up, as the app does it, on a device that has played before and stands at
  // `level` (a first start would write level 1); with a room client for `rooms` when given.
  void Start(int level, unsigned seed, bool autoplay,
             std::optional<NetworkSettings> rooms = std::nullopt) {
    PlayerPrefs::SetInt("isFirstTime", 1);
    PlayerPrefs::SetInt("CurrentLevel", level);
    for (const char* key : {"BodySelected", "WeaponSelected", "WheelSelected"})
      PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::SetInt("Diamonds", 500);
    game::BootOptions boot;
    boot.seed = seed;
    boot.rooms = std::move(rooms);
    if (autoplay) boot.addSystems = [](Engine& e) { Autoplay::Install(e); };
    ASSERT_TRUE(game::Boot(engine(), boot));
  }

  // Runs frames until `done` holds or `seconds` of game time have passed; whether it held.
  template <class Done>
  bool RunUntil(float seconds, Done done) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  // A tap on a shown control, through the scripted pointer.
  void Press(const char* path) {
    Transform* t = nullptr;
    for (GameObject* r : engine().roots())
      if (r->name == "MatchCanvas") t = r->transform()->Find(path);
    ASSERT_TRUE(t) << path;
    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << path;
    Vector2 centre, half;
    ASSERT_TRUE(
        UiLayout::ScreenRect(*t->gameObject()->GetComponent<RectTransform>(), centre, half));
    InputSystem::Get().script().PointerDown(centre).NextFrame().PointerUp(centre);
    Frames(3);
  }

  bool Shown(const char* path) {
    for (GameObject* r : engine().roots())
      if (r->name == "MatchCanvas")
        if (Transform* t = r->transform()->Find(path)) return t->gameObject()->activeInHierarchy();
    return false;
  }

  std::vector<nlohmann::json> Analytics(const char* event) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(data_.path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == event) out.push_back(j);
    }
    return out;
  }

  GameplayManager* match() const { return GameplayManager::instance.get(); }
  LevelManager* levels() const { return LevelManager::instance.get(); }
};

}  // namespace ra::app
