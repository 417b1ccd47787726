// The vehicle showcase of the real content, started from the command line's --scene and
// reached from the menu: the vehicles drive under the stick and the way back leads to a menu
// that still plays.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "ScreenLayout.h"
#include "game/showcase/MainController.h"
#include "game/showcase/TrackController.h"
#include "game/showcase/Trailer.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/MeshRenderer.h"

namespace ra::app {
namespace {

// Each test boots the real content itself, either through StartIn or by calling Boot directly,
// then reads the result from the scene's objects and the log. Every scene change replaces what was
// loaded, so controls are looked up afresh for each tap, while truck and tank pointers serve only
// the first visit.
class ShowcaseSceneTest : public GameRunFixture {
 protected:
  // ASSERT_TRUE needs a void function to return from, and it ends only this helper, not the
  // calling test.
  void StartIn(const char* scene) {
    game::BootOptions boot;
    boot.seed = 3;
    boot.startScene = scene;
    ASSERT_TRUE(game::Boot(engine(), boot));
    Frames(1);
  }
  // Without a path the root itself is returned. A root of the right name that lacks the path
  // doesn't end the search, and null means no match.
  GameObject* Find(const char* root, const char* path = nullptr) {
    for (GameObject* r : engine().roots())
      if (r->name == root) {
        if (!path) return r;
        if (Transform* t = r->transform()->Find(path)) return t->gameObject();
      }
    return nullptr;
  }
};

TEST_F(ShowcaseSceneTest, VehiclesDriveUnderTheStickAndTheMenuButtonLeadsBackToAPlayableMenu) {
  StartIn("showcase");
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Showcase");
  GameObject* truck = Find("Truck");
  GameObject* tank = Find("Tank");
  ASSERT_TRUE(truck && tank);
  EXPECT_FALSE(truck->GetComponent<game::MainController>()->HaveTracks);
  EXPECT_TRUE(tank->GetComponent<game::MainController>()->HaveTracks);
  ASSERT_TRUE(Find("Truck", "Trailer")->GetComponent<game::Trailer>());
  EXPECT_FALSE(log_.HasErrors());

  // Taken before the stick moves, since the checks below measure distance driven along z.
  const Vector3 truckAt = truck->transform()->position(), tankAt = tank->transform()->position();
  // The stick stays pushed for all 90 frames until the empty value lets it go.
  input().Stick({0, 1});
  Frames(90);
  input().Stick({});
  Frames(5);
  EXPECT_GT(truck->transform()->position().z, truckAt.z + 2);
  EXPECT_GT(tank->transform()->position().z, tankAt.z + 1);
  const Vector4 uv =
      Find("Tank", "TrackL")->GetComponent<MeshRenderer>()->material()->GetVector("UW_offset");
  EXPECT_LT(uv.x, 0.9f) << "the track's texture scrolled";

  Tap(FindIn("ShowcaseCanvas", "MenuButton"), 4);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Main");
  // The second visit enters from the menu, where the first was the start scene, so both ways in
  // are covered.
  Tap(FindIn("MatchCanvas", "Menu/BottomRow/Showcase"), 4);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Showcase");
  Tap(FindIn("ShowcaseCanvas", "MenuButton"), 4);
  ASSERT_EQ(SceneManager::GetActiveScene().name, "Main");
  Press("Menu/PlayButton");
  EXPECT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }))
      << "a game plays after visiting the showcase";
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(ShowcaseSceneTest, ItsButtonAndTextsScaleWithTheWindowAndStayOnTheScreen) {
  StartIn("showcase");
  GameObject* canvas = Find("ShowcaseCanvas");
  ASSERT_TRUE(canvas);
  // The button's height is compared in reference units: at 800x600 the scale is min(0.625, 0.833)
  // = 0.625, so 100 units should cover 62.5 pixels. An empty string means no faults.
  EXPECT_EQ(ScalingFaults(canvas->transform(), FindIn("ShowcaseCanvas", "MenuButton"),
                          [this] { Frames(1); }),
            "");
}

TEST_F(ShowcaseSceneTest, AnUnknownStartSceneFailsTheStartNamingTheScenes) {
  game::BootOptions boot;
  // StartIn would assert a successful boot, so this test calls Boot itself.
  boot.startScene = "Garage";
  EXPECT_FALSE(game::Boot(engine(), boot));
  EXPECT_TRUE(log_.Contains("Loading, Main, Showcase"));
}

}  // namespace
}  // namespace ra::app
