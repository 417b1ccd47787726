// The shop and garage as a player meets them: what each item shows, buying and selecting, the
// garage robot, and the next match built from the selected parts.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ShopFixture.h"
#include "game/robot/RobotController.h"
#include "game/state/SavedProgress.h"
#include "game/state/Wallet.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiLayout.h"
#include "support/DiskFull.h"
#include "support/SavedFile.h"

namespace ra::game::test {
namespace {

using ShopTest = ShopFixture;

struct Look {
  bool isSelected, isUnlocked;
  const char* price;  // "" or the price
  bool diamond;
  const char* label;
  bool green;
};

void ExpectLook(BodyShopItem* item, const Look& want) {
  ASSERT_TRUE(item);
  EXPECT_EQ(item->isSelected, want.isSelected);
  EXPECT_EQ(item->isUnlocked, want.isUnlocked);
  EXPECT_EQ(item->price->text, want.price);
  EXPECT_EQ(item->diamondImage->gameObject()->activeSelf(), want.diamond);
  EXPECT_EQ(item->SelectedText->text, want.label);
  EXPECT_EQ(item->SelectedText->color == BodyShopItem::kSelectedColor, want.green);
}

TEST_F(ShopTest, EachItemShowsItsRowOfTheStatusTable) {
  // Body 2 owned; weapon 2 owned and selected, so the free weapon 1 is merely selectable;
  // wheel 3 selected without being owned (a free part once chosen, or a damaged save).
  StartWith(
      {{"BodyUnlocked2", 1}, {"WeaponUnlocked2", 1}, {"WeaponSelected", 2}, {"WheelSelected", 3}});
  OpenGarage();
  ASSERT_EQ(state().allShopBodies.size(), state().AllBodies.size());
  ASSERT_EQ(state().allShopWeapons.size(), state().AllWeapons.size());
  ASSERT_EQ(state().allShopWheels.size(), state().AllWheels.size());

  struct Row {
    PartKind kind;
    int index;
    Look look;
  };
  const Look selected{true, true, "", false, "SELECTED", true};
  const Look owned{false, true, "", false, "SELECT", false};
  // Prices are the catalogue's, which balancing moves; a locked part out of the wallet's reach
  // says how much is missing.
  const std::string body3 = Str(state().AllBodies[2].price);
  const std::string weapon3 = Str(state().AllWeapons[2].price);
  const std::string body3Short = Str("need ", state().AllBodies[2].price - 500, " more");
  const std::string weapon3Short = Str("need ", state().AllWeapons[2].price - 500, " more");
  for (const Row& row : {
           Row{PartKind::Body, 1, selected},  // U and S
           Row{PartKind::Body, 2, owned},     // not F, U, not S
           Row{PartKind::Body, 3, {false, false, body3.c_str(), true, "", false}},
           Row{PartKind::Weapon, 1, owned},  // F and not S
           Row{PartKind::Weapon, 2, selected},
           Row{PartKind::Weapon, 3, {false, false, weapon3.c_str(), true, "", false}},
           // S and not U: the template's look stays (no label, icon shown, no price).
           Row{PartKind::Wheels, 3, {false, false, "", true, "", false}},
           Row{PartKind::Wheels, 1, owned},
       }) {
    SCOPED_TRACE(Str(SavedProgress::SelectedKey(row.kind), " item ", row.index));
    ExpectLook(Item(row.kind, row.index), row.look);
  }
  EXPECT_EQ(Item(PartKind::Body, 3)->needText->text, body3Short);
  EXPECT_EQ(Item(PartKind::Weapon, 3)->needText->text, weapon3Short);
  EXPECT_EQ(Item(PartKind::Body, 2)->needText->text, "");
  // The two stats by kind.
  EXPECT_EQ(Item(PartKind::Body, 2)->health->text, "118");
  EXPECT_EQ(Item(PartKind::Body, 2)->throwbackForce->text, "6");
  EXPECT_EQ(Item(PartKind::Weapon, 3)->health->text, "26");
  EXPECT_EQ(Item(PartKind::Weapon, 3)->throwbackForce->text, "3");
  EXPECT_EQ(Item(PartKind::Wheels, 2)->health->text, "42");
  EXPECT_EQ(Item(PartKind::Wheels, 2)->throwbackForce->text, "4");
}

TEST_F(ShopTest, AWheelsSizeShowsItsRadiusInHundredthsInTheFewestDigits) {
  StartWith();
  struct Case {
    float radius;
    const char* shown;
  };
  const Case cases[] = {{0.25f, "25"}, {0.42f, "42"}, {0.58f, "58"}, {0.625f, "62.5"}};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    state().AllWheels[i].wheelRadius = cases[i].radius;
  OpenGarage();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].radius);
    EXPECT_EQ(Item(PartKind::Wheels, static_cast<int>(i) + 1)->health->text, cases[i].shown);
  }
}

TEST_F(ShopTest, ATapBuysWhatTheWalletAffordsAndASecondTapSelectsIt) {
  StartWith();
  OpenGarage();
  ASSERT_TRUE(ShopPanel::instance->garageRobot()) << "opening the garage builds the robot";
  BodyShopItem* cheap = Item(PartKind::Body, 2);  // 390
  BodyShopItem* dear = Item(PartKind::Body, 3);   // more than the 500 a new player has
  ASSERT_TRUE(cheap && dear);
  const int dearPrice = state().AllBodies[2].price;
  const std::string dearLabel = Str(dearPrice);
  auto shortBy = [&](int balance) { return Str("need ", dearPrice - balance, " more"); };

  // Too few diamonds: nothing is bought, and the item says why (it lies below the list's fold).
  const Color priceColor = cheap->price->color;
  EXPECT_EQ(dear->price->color, BodyShopItem::kGreyedColor);
  EXPECT_NE(priceColor, BodyShopItem::kGreyedColor);
  dear->BuyThisItem();
  Frames(1);
  EXPECT_EQ(Wallet::Balance(), 500);
  EXPECT_FALSE(SavedProgress::Unlocked(PartKind::Body, 3));
  ExpectLook(dear, {false, false, dearLabel.c_str(), true, "", false});
  EXPECT_EQ(dear->needText->text, shortBy(500));

  Tap(cheap->transform());
  EXPECT_EQ(Wallet::Balance(), 110);
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 110);
  EXPECT_TRUE(SavedProgress::Unlocked(PartKind::Body, 2));
  EXPECT_EQ(SavedProgress::Selected(PartKind::Body), 1) << "buying does not select";
  ExpectLook(cheap, {false, true, "", false, "SELECT", false});
  EXPECT_EQ(dear->needText->text, shortBy(110)) << "the shortfall follows the wallet";
  Wallet::Add(dearPrice);
  EXPECT_EQ(dear->needText->text, "");
  EXPECT_EQ(dear->price->color, priceColor);
  Wallet::Add(-dearPrice);

  GameObject* before = ShopPanel::instance->garageRobot();
  Tap(cheap->transform());
  EXPECT_EQ(SavedProgress::Selected(PartKind::Body), 2);
  EXPECT_EQ(Wallet::Balance(), 110);
  ExpectLook(cheap, {true, true, "", false, "SELECTED", true});
  ExpectLook(Item(PartKind::Body, 1), {false, true, "", false, "SELECT", false});
  // The garage robot is a new one, built from the new body, on the garage's layer.
  GameObject* after = ShopPanel::instance->garageRobot();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->GetComponent<RobotController>()->myStats.myHealth, 2 * 118);
  EXPECT_EQ(after->layer, LayerMask::NameToLayer("UI"));

  // A body's selection leaves the selected weapon and wheels saying "SELECTED": the robot
  // still uses them.
  for (PartKind kind : {PartKind::Weapon, PartKind::Wheels}) {
    ExpectLook(Item(kind, 1), {true, true, "", false, "SELECTED", true});
    EXPECT_EQ(SavedProgress::Selected(kind), 1);
  }
}

TEST_F(ShopTest, TheNextMatchIsFoughtWithTheSelectedParts) {
  StartWith({{"Diamonds", 2000}});
  OpenGarage();
  for (BodyShopItem* item : {Item(PartKind::Body, 2), Item(PartKind::Wheels, 2)}) {
    Tap(item->transform());  // buy
    Tap(item->transform());  // select
  }
  Tap(FindIn("Shop", "ShopCanvas/Back"));
  EXPECT_FALSE(FindIn("Shop", "ShopCanvas")->gameObject()->activeInHierarchy()) << "it closes";
  EXPECT_FALSE(ShopPanel::instance->garageRobot());
  EXPECT_TRUE(Shown("Menu"));
  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  auto* player = match()->GeneratedRobot->GetComponent<RobotController>();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->myParts.wheelRadius1, state().AllWheels[1].wheelRadius);
  EXPECT_EQ(player->maxMotorTorque, static_cast<float>(state().AllWheels[1].speed) * 200);
  EXPECT_EQ(player->myStats.ThrowBackForce, state().AllBodies[1].ThrowBackForce);
}

TEST_F(ShopTest, AGameThatStartsWhileTheGarageIsOpenClosesIt) {
  StartWith();
  OpenGarage();
  ASSERT_FALSE(Shown("LevelText"));
  match()->StartGame();  // as an accepted invitation's match would
  Frames(2);
  EXPECT_FALSE(FindIn("Shop", "ShopCanvas")->gameObject()->activeInHierarchy());
  EXPECT_FALSE(ShopPanel::instance->garageRobot());
  EXPECT_TRUE(Shown("LevelText"));
  EXPECT_FALSE(Shown("Menu")) << "the fight keeps the menu hidden";
}

TEST_F(ShopTest, TheKeptListsHoldOnlyTheNewShopsItemsAfterTheMenuReloadsTheScene) {
  StartWith();
  OpenGarage();
  Tap(FindIn("Shop", "ShopCanvas/Back"));
  SceneManager::LoadScene(SceneManager::GetActiveScene().name);  // the result panel's menu
  Frames(3);
  EXPECT_TRUE(state().allShopBodies.empty() && state().allShopWeapons.empty() &&
              state().allShopWheels.empty())
      << "the reloaded scene's items are gone, and so are they from the kept lists";
  OpenGarage();
  for (PartKind kind : {PartKind::Body, PartKind::Weapon, PartKind::Wheels}) {
    SCOPED_TRACE(SavedProgress::SelectedKey(kind));
    const auto& list = List(kind);
    EXPECT_EQ(list.size(), kind == PartKind::Body     ? state().AllBodies.size()
                           : kind == PartKind::Weapon ? state().AllWeapons.size()
                                                      : state().AllWheels.size());
    for (const Ref<ShopItemSeam>& item : list) EXPECT_TRUE(item);
  }
  // A selection resets every kept item: none of them may be a gone one.
  PlayerPrefs::SetInt("BodyUnlocked2", 1);
  Item(PartKind::Body, 2)->isUnlocked = true;
  Item(PartKind::Body, 2)->BuyThisItem();
  EXPECT_EQ(SavedProgress::Selected(PartKind::Body), 2);
}

// A purchase on a full disk: the price and the part are saved together once space returns,
// never the price alone (it used to land later while the part never did).
TEST_F(ShopTest, APurchaseOnAFullDiskIsSavedWholeOnceSpaceReturns) {
  StartWith();
  OpenGarage();
  const auto saved = [] {
    std::map<std::string, std::string> m;
    for (auto& [key, value] : ra::test::SavedIn(PlayerPrefs::file())) m[key] = value;
    return Str("Diamonds ", m["Diamonds"], ", BodyUnlocked2 ", m["BodyUnlocked2"]);
  };
  ASSERT_EQ(saved(), "Diamonds 500, BodyUnlocked2 ");
  {
    ra::test::DiskFull full;
    Tap(Item(PartKind::Body, 2)->transform());
    EXPECT_EQ(Wallet::Balance(), 110);
    EXPECT_TRUE(SavedProgress::Unlocked(PartKind::Body, 2)) << "the player owns it this run";
    Frames(5);
    EXPECT_EQ(saved(), "Diamonds 500, BodyUnlocked2 ");
  }
  EXPECT_TRUE(log_.Contains("PlayerPrefs: could not save progress to "));
  log_.Clear();
  Frames(1);
  EXPECT_EQ(saved(), "Diamonds 110, BodyUnlocked2 1");
}

TEST_F(ShopTest, TheListsOpenAtTheTopScrollByTheWheelAndKeepTheirHandlesAtTheSmallest) {
  StartWith();
  OpenGarage();
  for (const char* list : {"Bodies", "Weapons", "Wheels"}) {
    SCOPED_TRACE(list);
    Transform* t = FindIn("Shop", (std::string("ShopCanvas/") + list).c_str());
    ASSERT_TRUE(t);
    auto* view = t->gameObject()->GetComponent<ScrollRect>();
    auto* bar = view->verticalScrollbar.get();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-4f);
    EXPECT_EQ(bar->size, 0);
    Vector2 centre, half;
    ASSERT_TRUE(
        UiLayout::ScreenRect(*t->gameObject()->GetComponent<RectTransform>(), centre, half));
    InputSystem::Get().script().PointerMove(centre).Scroll(-3);
    Frames(2);
    EXPECT_LT(view->verticalNormalizedPosition(), 0.99f) << "the wheel scrolls it down";
    EXPECT_EQ(bar->size, 0) << "the view wrote the visible share; the helper took it back";
    EXPECT_NEAR(bar->value, view->verticalNormalizedPosition(), 1e-3f);
  }
}

TEST_F(ShopTest, DraggingAnywhereTurnsTheGarageRobotOneDegreePerPixel) {
  StartWith();
  OpenGarage();
  Frames(30);  // settled on the turntable
  Transform* robot = ShopPanel::instance->garageRobot()->transform();
  const float yaw = robot->eulerAngles().y;
  const Vector2 at{40, 40};  // the shop's backdrop, beside the lists
  InputSystem::Get()
      .script()
      .PointerDown(at)
      .NextFrame()
      .PointerMove(at + Vector2{30, 0})
      .NextFrame()
      .PointerMove(at + Vector2{60, 0})
      .NextFrame()
      .PointerUp(at + Vector2{60, 0});
  Frames(4);
  EXPECT_NEAR(std::remainder(robot->eulerAngles().y - (yaw - 60), 360.0f), 0, 0.5f);
  Frames(30);
  EXPECT_NEAR(std::remainder(robot->eulerAngles().y - (yaw - 60), 360.0f), 0, 0.5f)
      << "the turned robot keeps its heading: its rigid body does not turn it back";
}

}  // namespace
}  // namespace ra::game::test
