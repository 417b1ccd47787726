// The screens a new player opens from the menu, in the real main scene: each popup lies wholly
// on the screen whatever the window's size (its title and close button included), so none can
// trap the player behind a close button they cannot reach, and the drawing box keeps clear of
// the online buttons on any screen. Escape closes the leaderboard as it closes the garage. The
// garage covers the menu: none of the menu's buttons stay over the shop, and its prices stand
// clear of their diamond icons. The level and the diamond balance read on light plates over the
// sky, the garage's dark backdrop and the darkest arena. A player whose picture has not come
// (signed out, or waiting for the opponent) shows the default picture, not a white square. The
// result of a level says in words whether it was cleared or failed, on a green or a red panel,
// and no result's button sits on its edge. The room-code panel sits between the menu's title and
// its online buttons, covering neither. The alert's buttons stand centred under its message,
// whichever of them the alert shows. The menu shows no drawing box, and its first Tab lands on
// PLAY.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameRunFixture.h"
#include "ScreenLayout.h"
#include "game/levels/LevelClearPanel.h"
#include "game/net/PhotonConnect.h"
#include "game/social/AlertPopup.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Strings.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace ra::app {
namespace {

class MenuScreensTest : public GameRunFixture {
 protected:
  ~MenuScreensTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
  GameObject* At(const std::string& path) {
    Transform* t = FindIn("MatchCanvas", path);
    return t ? t->gameObject() : nullptr;
  }
  void PressEscape() {
    InputSystem::Get().script().KeyDown(KeyCode::Escape).NextFrame().KeyUp(KeyCode::Escape);
    Frames(3);
  }
  // Whether the screen rect (centre, half) lies inside (outerCentre, outerHalf) shrunk by
  // `margin` pixels on every side.
  static bool Inside(Vector2 centre, Vector2 half, Vector2 outerCentre, Vector2 outerHalf,
                     float margin) {
    return std::fabs(centre.x - outerCentre.x) + half.x <= outerHalf.x - margin &&
           std::fabs(centre.y - outerCentre.y) + half.y <= outerHalf.y - margin;
  }
};

TEST_F(MenuScreensTest, EveryPopupOfTheMenuLiesWhollyOnTheScreenOfAnySize) {
  Start(1, 5, false);
  Frames(2);
  struct Size {
    int w, h;
  };
  for (const Size screen : {Size{1280, 720}, Size{960, 540}, Size{1920, 1080}, Size{800, 600}}) {
    Screen::SetSize(screen.w, screen.h);
    for (const char* popup : {"Leaderboard", "FriendSearch", "Alert", "SettingsPanel",
                              "ShareSheet/Sheet", "Online/JoinPanel", "Online/VsPanel",
                              "ResultPanel/SingleResult", "ResultPanel/WinView"}) {
      SCOPED_TRACE(ra::Str(popup, " on ", screen.w, "x", screen.h));
      GameObject* g = At(popup);
      ASSERT_TRUE(g);
      g->SetActive(true);
      Frames(1);
      std::string outside;
      OffScreen(g->transform(), outside);
      EXPECT_EQ(outside, "") << "these parts of " << popup << " leave the screen";
      g->SetActive(false);
    }
  }
}

TEST_F(MenuScreensTest, TheDrawingBoxKeepsClearOfTheMenusButtonsOnAScreenOfAnySize) {
  Start(1, 5, false);
  Frames(2);
  GameObject* box = nullptr;
  for (GameObject* r : engine().roots())
    if (r->name == "DrawCanvas") box = r->transform()->Find("DrawingBox")->gameObject();
  ASSERT_TRUE(box);
  struct Size {
    int w, h;
  };
  for (const Size screen : {Size{960, 540}, Size{1280, 720}, Size{1920, 1080}, Size{800, 600}}) {
    Screen::SetSize(screen.w, screen.h);
    Frames(1);
    Vector2 boxCentre, boxHalf;
    ASSERT_TRUE(UiLayout::ScreenRect(*box->GetComponent<RectTransform>(), boxCentre, boxHalf));
    Vector2 centre, half;
    ASSERT_TRUE(UiLayout::ScreenRect(*At("Online/Buttons/Join")->GetComponent<RectTransform>(),
                                     centre, half));
    EXPECT_GT(boxCentre.x - boxHalf.x, centre.x + half.x)
        << "JOIN ROOM under the drawing box at " << screen.w << "x" << screen.h;
  }
}

TEST_F(MenuScreensTest, TheMenuShowsNoDrawingBoxAndItsFirstTabLandsOnPlay) {
  Start(1, 5, false);
  Frames(2);
  Image* box = nullptr;
  for (GameObject* r : engine().roots())
    if (r->name == "DrawCanvas") box = r->transform()->Find("DrawingBox")->GetComponent<Image>();
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->enabled()) << "the drawing box is drawn over the menu";
  InputScript& keys = InputSystem::Get().script();
  keys.KeyDown(KeyCode::Tab).NextFrame().KeyUp(KeyCode::Tab);
  Frames(2);
  GameObject* selected = EventSystem::current()->currentSelectedGameObject();
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected, At("Menu/PlayButton"));
  keys.KeyDown(KeyCode::Return).NextFrame().KeyUp(KeyCode::Return);
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  Frames(1);
  EXPECT_TRUE(box->enabled()) << "a match has its drawing box";
}

TEST_F(MenuScreensTest, AFirstRunHintStandsClearOfTheStickTheDrawingBoxAndTheResult) {
  Start(1, 5, false);
  Frames(2);
  Press("Menu/PlayButton");
  ASSERT_TRUE(RunUntil(5, [this] { return match()->isGameStarted(); }));
  Frames(1);
  GameObject* hint = At("Hints/Box");
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->activeInHierarchy()) << "a new player's first game shows how to steer";
  At("ResultPanel/SingleResult")->SetActive(true);
  Frames(1);
  Vector2 centre, half;
  ASSERT_TRUE(UiLayout::ScreenRect(*hint->GetComponent<RectTransform>(), centre, half));
  Transform* box = nullptr;
  for (GameObject* r : engine().roots())
    if (r->name == "DrawCanvas") box = r->transform()->Find("DrawingBox");
  ASSERT_TRUE(box);
  for (RectTransform* other : {At("JoystickPanel/Joystick")->GetComponent<RectTransform>(),
                               box->GetComponent<RectTransform>(),
                               At("ResultPanel/SingleResult")->GetComponent<RectTransform>()}) {
    Vector2 c, h;
    ASSERT_TRUE(UiLayout::ScreenRect(*other, c, h));
    EXPECT_TRUE(std::fabs(c.x - centre.x) >= h.x + half.x ||
                std::fabs(c.y - centre.y) >= h.y + half.y)
        << "the hint covers " << other->gameObject()->name;
  }
}

TEST_F(MenuScreensTest, TheResultViewsHoldTheirButtonsInsideTheirBorder) {
  Start(1, 5, false);
  Frames(2);
  constexpr float kBorder = 8;  // the panel picture's white rim, in pixels at 1280x720
  for (const char* view :
       {"ResultPanel/SingleResult", "ResultPanel/WinView", "ResultPanel/LoseView"}) {
    SCOPED_TRACE(view);
    GameObject* g = At(view);
    ASSERT_TRUE(g);
    g->SetActive(true);
    Frames(1);
    Vector2 panel, panelHalf;
    ASSERT_TRUE(UiLayout::ScreenRect(*g->GetComponent<RectTransform>(), panel, panelHalf));
    for (Button* b : g->GetComponentsInChildren<Button>()) {
      Vector2 centre, half;
      ASSERT_TRUE(UiLayout::ScreenRect(*b->GetComponent<RectTransform>(), centre, half));
      EXPECT_TRUE(Inside(centre, half, panel, panelHalf, kBorder))
          << b->gameObject()->name << " sits on the panel's edge";
    }
    g->SetActive(false);
  }
}

TEST_F(MenuScreensTest, EscapeClosesTheLeaderboard) {
  Start(1, 5, false);
  Frames(2);
  GameObject* board = At("Leaderboard");
  ASSERT_TRUE(board);
  board->SetActive(true);
  Frames(1);
  PressEscape();
  EXPECT_FALSE(board->activeSelf());
}

TEST_F(MenuScreensTest, TheLevelAndTheDiamondsReadOnLightPlatesInTheMenuTheGarageAndTheMatch) {
  Start(1, 5, false);
  Frames(2);
  // Whether each shown label lies on its shown plate; a hidden label needs no plate.
  auto onPlates = [this] {
    std::string off;
    for (auto [label, plate] : {std::pair{"LevelText", "LevelPlate"},
                                {"DiamondsText", "DiamondsPlate"},
                                {"DiamondIcon", "DiamondsPlate"}}) {
      if (!Shown(label)) continue;
      Vector2 centre, half, plateCentre, plateHalf;
      if (!Shown(plate) ||
          !UiLayout::ScreenRect(*At(plate)->GetComponent<RectTransform>(), plateCentre,
                                plateHalf) ||
          !UiLayout::ScreenRect(*At(label)->GetComponent<RectTransform>(), centre, half) ||
          !Inside(centre, half, plateCentre, plateHalf, -0.5f))
        off += std::string(" ") + label;
    }
    return off;
  };
  EXPECT_EQ(onPlates(), "") << "in the menu";
  Press("Menu/GarageButton");
  EXPECT_TRUE(Shown("DiamondsText"));
  EXPECT_FALSE(Shown("LevelPlate")) << "the level's plate stays behind without its label";
  EXPECT_EQ(onPlates(), "") << "in the garage, over its dark backdrop";
  PressEscape();
  Press("Menu/PlayButton");
  Frames(60);
  EXPECT_TRUE(Shown("LevelText"));
  EXPECT_EQ(onPlates(), "") << "in the match, over a dark arena";
}

TEST_F(MenuScreensTest, TheGarageHidesTheMenusOnlineButtons) {
  Start(1, 5, false);
  Frames(2);
  ASSERT_TRUE(Shown("Online/Buttons"));
  Press("Menu/GarageButton");
  EXPECT_FALSE(Shown("Online/Buttons")) << "ONLINE, PRIVATE ROOM and JOIN ROOM over the shop";
  EXPECT_FALSE(Shown("Menu"));
  PressEscape();
  EXPECT_TRUE(Shown("Menu"));
  EXPECT_TRUE(Shown("Online/Buttons")) << "back from the garage, the online buttons return";
}

TEST_F(MenuScreensTest, EveryPriceInTheShopStandsClearOfItsDiamondIcon) {
  Start(1, 5, false);
  Frames(2);
  Press("Menu/GarageButton");
  Frames(3);
  int prices = 0;
  for (Text* price : engine().FindObjectsOfType<Text>()) {
    if (price->gameObject()->name != "Price" || price->text.empty()) continue;
    Transform* icon = price->transform()->parent()->Find("Diamond");
    ASSERT_TRUE(icon);
    Vector2 centre, half, iconCentre, iconHalf;
    if (!UiLayout::ScreenRect(*price->GetComponent<RectTransform>(), centre, half) ||
        !UiLayout::ScreenRect(*icon->GetComponent<RectTransform>(), iconCentre, iconHalf))
      continue;  // not on a canvas
    EXPECT_GE(centre.x - half.x, iconCentre.x + iconHalf.x) << price->text << " runs into its icon";
    ++prices;
  }
  EXPECT_GT(prices, 0) << "no price shown in the garage";
}

TEST_F(MenuScreensTest, PicturesOfPlayersShowTheDefaultPictureBeforeTheirOwnArrives) {
  Start(1, 5, false);
  Frames(2);
  for (const char* path : {"Online/VsPanel/MyPicture", "Online/VsPanel/OtherPicture"}) {
    GameObject* g = At(path);
    ASSERT_TRUE(g) << path;
    EXPECT_TRUE(g->GetComponent<Image>()->sprite) << path << " is a white square";
  }
  for (const char* prefab : {"social/FriendRow", "social/FriendPopup", "social/FriendSearchItem"}) {
    GameObject* g = Instantiate(Prefab::Load(prefab));
    ASSERT_TRUE(g) << prefab;
    Transform* picture = g->transform()->Find("Picture");
    ASSERT_TRUE(picture) << prefab;
    EXPECT_TRUE(picture->gameObject()->GetComponent<Image>()->sprite) << prefab;
  }
}

TEST_F(MenuScreensTest, ALevelsResultSaysClearedOrFailedOnItsOwnPanel) {
  Start(1, 5, false);
  Frames(2);
  auto* panel = engine().FindObjectOfType<game::LevelClearPanel>();
  ASSERT_TRUE(panel);
  auto shownCaptions = [this] {
    std::string out;
    for (Text* text : engine().FindObjectsOfType<Text>())
      if (text->gameObject()->name == "Caption" && text->gameObject()->activeInHierarchy())
        out += text->text + ";";
    return out;
  };
  using Panel = game::LevelClearPanel;
  struct Case {
    void (Panel::*show)();
    const char* caption;
    std::shared_ptr<Sprite> Panel::*sprite;
  };
  for (const Case& c : {Case{&Panel::showLevelCleared, "LEVEL CLEARED;", &Panel::LevelCleared},
                        Case{&Panel::showLevelFailed, "LEVEL FAILED;", &Panel::LevelFailed}}) {
    SCOPED_TRACE(c.caption);
    (panel->*c.show)();
    Frames(1);
    EXPECT_EQ(shownCaptions(), c.caption);
    auto* image = At("ResultPanel/SingleResult")->GetComponent<Image>();
    ASSERT_TRUE(panel->*c.sprite) << "the result is a plain rectangle";
    EXPECT_EQ(image->sprite, panel->*c.sprite);
  }
}

TEST_F(MenuScreensTest, TheRoomCodePanelLeavesTheTitleAndTheOnlineButtonsInSight) {
  Start(1, 5, false);
  Frames(2);
  Press("Online/Buttons/Join");
  ASSERT_TRUE(Shown("Online/JoinPanel"));
  Vector2 panelCentre, panelHalf;
  ASSERT_TRUE(UiLayout::ScreenRect(*At("Online/JoinPanel")->GetComponent<RectTransform>(),
                                   panelCentre, panelHalf));
  for (const char* path : {"Menu/Title", "Online/Buttons/Random", "Online/Buttons/Join"}) {
    Vector2 centre, half;
    ASSERT_TRUE(UiLayout::ScreenRect(*At(path)->GetComponent<RectTransform>(), centre, half))
        << path;
    const bool overlap = std::fabs(centre.x - panelCentre.x) < half.x + panelHalf.x &&
                         std::fabs(centre.y - panelCentre.y) < half.y + panelHalf.y;
    EXPECT_FALSE(overlap) << "the room-code panel covers " << path;
  }
}

// A failed join says why on the line under "Joining room failed"; both lines are drawn.
TEST_F(MenuScreensTest, TheFeedbackLineShowsTheReasonOfAFailedJoin) {
  Start(1, 5, false);
  Frames(2);
  ASSERT_TRUE(game::PhotonConnect::_instance);
  game::PhotonConnect::_instance->OnJoinRoomFailed(3, "There is no room with that code.");
  Frames(1);
  auto* line = At("Online/Feedback")->GetComponent<Text>();
  ASSERT_EQ(line->text, "Joining room failed \nThere is no room with that code.");
  EXPECT_LE(line->preferredHeight(), line->GetComponent<RectTransform>()->rect().height)
      << "the reason falls below the line's rect and is not drawn";
}

// LEAVE on an online result brings the menu back without the match's joystick over its
// buttons.
TEST_F(MenuScreensTest, LeavingAnOnlineMatchTakesTheJoystickAwayWithTheResult) {
  Start(1, 5, false);
  Frames(2);
  match()->myGameType = GameplayManager::GameType::MULTIPLAYER;
  At("Menu")->SetActive(false);
  At("JoystickPanel")->SetActive(true);
  At("ResultPanel/WinView")->SetActive(true);
  Frames(1);
  Press("ResultPanel/WinView/Leave");
  EXPECT_TRUE(Shown("Menu"));
  EXPECT_FALSE(Shown("ResultPanel/WinView"));
  EXPECT_FALSE(Shown("JoystickPanel")) << "the joystick covers INVITE and SHOWCASE";
}

TEST_F(MenuScreensTest, TheAlertsShownButtonsStandCentredUnderItsMessage) {
  Start(1, 5, false);
  Frames(2);
  GameObject* alert = At("Alert");
  ASSERT_TRUE(alert);
  alert->SetActive(true);
  auto* popup = alert->GetComponent<game::AlertPopup>();
  ASSERT_TRUE(popup);
  struct Case {
    const char* alert;
    void (game::AlertPopup::*show)();
  };
  for (const Case& c : {Case{"friend", &game::AlertPopup::showFriendAdded},
                        Case{"invitation", &game::AlertPopup::showInvitationRecieved},
                        Case{"own id", &game::AlertPopup::showMyIDAlert}}) {
    SCOPED_TRACE(c.alert);
    (popup->*c.show)();
    Frames(1);
    Vector2 box, boxHalf;
    ASSERT_TRUE(
        UiLayout::ScreenRect(*At("Alert/Box")->GetComponent<RectTransform>(), box, boxHalf));
    float left = 1e9f, right = -1e9f;
    int shown = 0;
    for (Button* b : At("Alert/Box")->GetComponentsInChildren<Button>()) {
      Vector2 centre, half;
      if (!UiLayout::ScreenRect(*b->GetComponent<RectTransform>(), centre, half)) continue;
      left = std::min(left, centre.x - half.x);
      right = std::max(right, centre.x + half.x);
      ++shown;
    }
    ASSERT_GT(shown, 0);
    EXPECT_NEAR((left + right) / 2, box.x, 1.0f) << shown << " buttons, off the alert's middle";
  }
}

}  // namespace
}  // namespace ra::app
