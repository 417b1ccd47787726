#pragma once
// The whole game, headless, with the real content, physics and UI, started as the app starts
// it and played through the scripted input as a person would.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autoplay.h"
#include "game/boot/Boot.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameplayManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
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
    boot.sound = sound_;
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

  // The object at `path` under the scene root named `root`; null when there is none.
  Transform* FindIn(const char* root, std::string_view path) {
    for (GameObject* r : engine().roots())
      if (r->name == root)
        if (Transform* t = r->transform()->Find(path)) return t;
    return nullptr;
  }

  // A tap on a shown control, through the scripted pointer, then `frames` frames to act on it.
  void Tap(Transform* t, int frames = 3) {
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->gameObject()->activeInHierarchy()) << t->gameObject()->name;
    Vector2 centre, half;
    ASSERT_TRUE(
        UiLayout::ScreenRect(*t->gameObject()->GetComponent<RectTransform>(), centre, half));
    InputSystem::Get().script().PointerDown(centre).NextFrame().PointerUp(centre);
    Frames(frames);
  }
  // A tap on the shown control at `path` in the menus' canvas.
  void Press(const char* path) {
    SCOPED_TRACE(path);
    Tap(FindIn("MatchCanvas", path));
  }

  bool Shown(const char* path) {
    Transform* t = FindIn("MatchCanvas", path);
    return t && t->gameObject()->activeInHierarchy();
  }
  // The text of the label at `path` in the menus' canvas; empty when there is none.
  std::string TextAt(const char* path) {
    Transform* t = FindIn("MatchCanvas", path);
    auto* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
    return text ? text->text : "";
  }

  GameplayManager* match() const { return GameplayManager::instance.get(); }

  // Start plays on the sound device, as the app does with a window; silently timed without.
  bool sound_ = false;
  LevelManager* levels() const { return LevelManager::instance.get(); }
};

}  // namespace ra::app
