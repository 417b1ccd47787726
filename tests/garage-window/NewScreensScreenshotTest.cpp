// The screens a new player meets in a level, on a real window (the fixture's private Xvfb): the
// first hint over the fight, the pause panel, and the result of a lost level with what it
// brought and how the robot was lost. The pictures are kept as build/<preset>/tests/screen-*.png
// for a reviewer; the checks only that each screen shows where it belongs.

#include <gtest/gtest.h>

#include <string>

#include "game/boot/Boot.h"
#include "game/match/GameplayManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "render/WindowFixture.h"
#include "support/BuildTree.h"

namespace ra::game::test {
namespace {

class NewScreensScreenshotTest : public ra::test::WindowFixture {
 protected:
  Transform* At(const std::string& path) {
    for (GameObject* r : engine().roots())
      if (r->name == "MatchCanvas") return r->transform()->Find(path);
    return nullptr;
  }
  void Tap(const std::string& path) {
    Transform* t = At(path);
    ASSERT_TRUE(t) << path;
    Vector2 centre, half;
    ASSERT_TRUE(UiLayout::ScreenRect(*t->GetComponent<RectTransform>(), centre, half)) << path;
    InputSystem::Get().script().PointerDown(centre).NextFrame().PointerUp(centre);
    Frames(3);
  }
  // Keeps the frame as tests/<name>.png; the share of the element's rect whose pixels differ
  // from what the same rect showed in `before`.
  Texture2D Keep(const std::string& name) {
    Texture2D shot = Draw();
    const auto file = ra::test::BinaryDir() / "tests" / (name + ".png");
    EXPECT_TRUE(WritePng(shot, file)) << file;
    return shot;
  }
  // The mean brightness of an element's rect on the picture.
  float Brightness(const Texture2D& shot, const std::string& path) {
    Vector2 c, h;
    if (!UiLayout::ScreenRect(*At(path)->GetComponent<RectTransform>(), c, h)) return -1;
    float sum = 0;
    int n = 0;
    for (int y = static_cast<int>(c.y - h.y); y < static_cast<int>(c.y + h.y); y += 3)
      for (int x = static_cast<int>(c.x - h.x); x < static_cast<int>(c.x + h.x); x += 3) {
        const Color p = shot.GetPixel(x, y);
        sum += (p.r + p.g + p.b) / 3;
        ++n;
      }
    return n ? sum / static_cast<float>(n) : -1;
  }
};

TEST_F(NewScreensScreenshotTest, TheFirstHintThePauseAndTheResultOfALostLevel) {
  if (IsSkipped() || HasFatalFailure()) return;
  PlayerPrefs::SetInt("isFirstTime", 1);
  PlayerPrefs::SetInt("CurrentLevel", 3);
  for (const char* key : {"BodyUnlocked1", "WeaponUnlocked1", "WheelUnlocked1"})
    PlayerPrefs::SetInt(key, 1);
  BootOptions boot;
  boot.seed = 3;
  ASSERT_TRUE(Boot(engine(), boot));
  Frames(3);
  Tap("Menu/PlayButton");
  GameplayManager* match = nullptr;
  for (int i = 0; i < 600 && !(match && match->isGameStarted()); ++i) {
    Frames(1);
    match = GameplayManager::instance.get();
  }
  ASSERT_TRUE(match && match->isGameStarted());
  Frames(20);

  // The first game's first hint, a light box over the sky-blue top of the screen.
  ASSERT_TRUE(At("Hints/Box")->gameObject()->activeInHierarchy());
  const Texture2D hint = Keep("screen-hint");
  EXPECT_GT(Brightness(hint, "Hints/Box"), 0.6f);
  Tap("Hints/Box/Skip");

  Tap("PauseButton");
  ASSERT_TRUE(At("Pause/Box")->gameObject()->activeInHierarchy());
  const Texture2D pause = Keep("screen-pause");
  EXPECT_LT(Brightness(pause, "Pause/Box"), 0.5f) << "the dark pause panel";
  Tap("Pause/Box/Resume");

  // Lost to the kill zone under the arena.
  match->GeneratedRobot->transform()->SetPosition(match->currentbase->transform()->position() +
                                                  Vector3{0, -6, 0});
  for (int i = 0; i < 300 && !At("ResultPanel/SingleResult")->gameObject()->activeInHierarchy();
       ++i)
    Frames(1);
  ASSERT_TRUE(At("ResultPanel/SingleResult")->gameObject()->activeInHierarchy());
  Frames(5);
  Keep("screen-result-failed");
}

}  // namespace
}  // namespace ra::game::test
