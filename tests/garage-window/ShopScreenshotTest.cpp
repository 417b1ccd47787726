// The garage on a real window (a private Xvfb the fixture starts and stops): each list item
// shows its part's model inside the item, the models stop at the lists' edges, and the garage
// robot stands on its turntable. The picture is kept as build/<preset>/tests/shop-garage.png.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/boot/Boot.h"
#include "game/shop/BodyShopItem.h"
#include "game/shop/ShopPanel.h"
#include "game/state/GameManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "render/WindowFixture.h"
#include "support/BuildTree.h"

namespace ra::game::test {
namespace {

class ShopScreenshotTest : public ra::test::WindowFixture {
 protected:
  // Bottom-left origin screen rect of a UI element.
  static void Rect(GameObject* g, Vector2& centre, Vector2& half) {
    ASSERT_TRUE(UiLayout::ScreenRect(*g->GetComponent<RectTransform>(), centre, half)) << g->name;
  }
  // Pixels inside the rect (shrunk by `inset` on each side) that are far from `ground`.
  static int Differing(const Texture2D& shot, Vector2 centre, Vector2 half, Color ground,
                       float inset = 0) {
    int n = 0;
    for (int y = static_cast<int>(centre.y - half.y + inset);
         y < static_cast<int>(centre.y + half.y - inset); ++y)
      for (int x = static_cast<int>(centre.x - half.x + inset);
           x < static_cast<int>(centre.x + half.x - inset); ++x)
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
            !Near(shot.GetPixel(x, y), ground, 0.08f))
          ++n;
    return n;
  }
};

TEST_F(ShopScreenshotTest, ModelsTurnInsideTheirItemsAndTheGarageRobotStandsOnItsTurntable) {
  if (IsSkipped() || HasFatalFailure()) return;
  PlayerPrefs::SetInt("isFirstTime", 1);
  for (const char* key : {"BodyUnlocked1", "WeaponUnlocked1", "WheelUnlocked1"})
    PlayerPrefs::SetInt(key, 1);
  BootOptions boot;
  boot.seed = 3;
  ASSERT_TRUE(Boot(engine(), boot));
  Frames(3);
  GameObject* button = nullptr;
  for (GameObject* r : engine().roots())
    if (r->name == "MatchCanvas") button = r->transform()->Find("Menu/GarageButton")->gameObject();
  ASSERT_TRUE(button);
  Vector2 centre, half;
  Rect(button, centre, half);
  InputSystem::Get().script().PointerDown(centre).NextFrame().PointerUp(centre);
  Frames(10);
  ASSERT_TRUE(ShopPanel::instance && ShopPanel::instance->garageRobot());
  // The bodies list scrolled so that its third item stands across the list's lower edge.
  GameManager& state = *GameManager::_instance;
  auto* third = state.allShopBodies[2].As<BodyShopItem>().get();
  auto* content = ShopPanel::instance->bodiesParent->GetComponent<RectTransform>();
  auto* list = content->transform()->parent()->GetComponent<RectTransform>();
  Vector2 listCentre, listHalf, itemCentre, itemHalf;
  Rect(list->gameObject(), listCentre, listHalf);
  Rect(third->gameObject(), itemCentre, itemHalf);
  const float pixelsPerUnit = Screen::height() / 720.0f;
  content->anchoredPosition.y += (listCentre.y - listHalf.y - itemCentre.y) / pixelsPerUnit;
  Frames(30);
  const Texture2D shot = Draw();
  const auto file = ra::test::BinaryDir() / "tests" / "shop-garage.png";
  ASSERT_TRUE(WritePng(shot, file)) << file;

  // The first item of each list shows its model over its middle, whose ground is the
  // item's own light panel.
  for (auto* items : {&state.allShopBodies, &state.allShopWeapons, &state.allShopWheels}) {
    auto* first = (*items)[static_cast<std::size_t>(items == &state.allShopBodies ? 1 : 0)]
                      .As<BodyShopItem>()
                      .get();
    ASSERT_TRUE(first);
    Rect(first->gameObject(), centre, half);
    const Color panel = first->gameObject()->GetComponent<Image>()->color;
    EXPECT_GT(Differing(shot, centre, half, panel, half.x * 0.3f), 20)
        << first->gameObject()->name << " shows no model; see " << file;
  }

  // The third body is cut at the list's lower edge: its model shows above the edge and
  // nothing of it below, where the shop's backdrop lies.
  Rect(list->gameObject(), listCentre, listHalf);
  Rect(third->gameObject(), itemCentre, itemHalf);
  const Color backdrop(0.09f, 0.12f, 0.24f, 1);
  const float edge = listCentre.y - listHalf.y;
  const Color panel = third->gameObject()->GetComponent<Image>()->color;
  EXPECT_GT(Differing(shot, {itemCentre.x, edge + 6}, {itemHalf.x * 0.6f, 5}, panel), 10)
      << "the third body's model does not show above the list's edge; see " << file;
  EXPECT_EQ(Differing(shot, {itemCentre.x, edge / 2 - 1}, {itemHalf.x, edge / 2 - 2}, backdrop), 0)
      << "something spills below the bodies list; see " << file;

  // The garage robot stands over the left column, on its turntable.
  Camera* garage = nullptr;
  for (Camera* c : Camera::allCameras())
    if (c->gameObject()->name == "GarageCamera") garage = c;
  ASSERT_TRUE(garage);
  const Vector3 robot =
      garage->WorldToScreenPoint(ShopPanel::instance->garageRobot()->transform()->position());
  EXPECT_LT(robot.x, listCentre.x - listHalf.x) << "the robot stands over the lists";
  EXPECT_GT(Differing(shot, {robot.x, robot.y}, {12, 12}, backdrop), 200)
      << "no garage robot at " << robot.x << ", " << robot.y << "; see " << file;
}

}  // namespace
}  // namespace ra::game::test
