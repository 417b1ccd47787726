// The menu's bottom row in the real main scene: the showcase link works at once, the friends
// button waits for a backend sign-in, also through a reset of the menus, and is the menu's one
// FRIENDS: the button the friends panel turns usable and opens from, and usable again once the
// panel's close button slid it out.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "game/behaviours/UiManager.h"
#include "game/social/FriendListScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ra::app {
namespace {

class MenuBottomRowTest : public GameRunFixture {
 protected:
  Button* RowButton(const char* name) {
    Transform* t = FindIn("MatchCanvas", std::string("Menu/BottomRow/") + name);
    return t ? t->gameObject()->GetComponent<Button>() : nullptr;
  }
};

TEST_F(MenuBottomRowTest, FriendsStaysDisabledWithoutSignInWhileTheOthersWork) {
  Start(1, 5, false);
  Frames(2);
  Button* showcase = RowButton("Showcase");
  Button* friends = RowButton("Friends");
  ASSERT_TRUE(showcase && friends);
  ASSERT_TRUE(game::UiManager::_instance);
  EXPECT_EQ(game::UiManager::_instance->bottomButtons.size(), 2u);
  EXPECT_TRUE(showcase->IsInteractable());
  EXPECT_FALSE(friends->IsInteractable());
  showcase->interactable = false;
  game::UiManager::_instance->ResetUiToDefault();
  EXPECT_TRUE(showcase->IsInteractable()) << "a reset makes the row usable again";
  EXPECT_FALSE(friends->IsInteractable()) << "but not Friends while nobody is signed in";

  auto* panel = engine().FindObjectOfType<game::FriendListScript>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->friendsButton.get(), friends);
  const Transform* menu = friends->transform()->parent()->parent();
  int labels = 0;
  for (Text* text : engine().FindObjectsOfType<Text>())
    if (text->text == "FRIENDS" && text->transform()->IsChildOf(menu)) ++labels;
  EXPECT_EQ(labels, 1) << "the menu shows FRIENDS once";
  panel->ActivateFriendsButton();  // as the first displayed list does
  Press("Menu/BottomRow/Friends");
  EXPECT_TRUE(panel->isFriendListShowing);
  EXPECT_FALSE(friends->IsInteractable());
  // The panel's close button slides it out and gives the menu its FRIENDS back.
  Frames(60);  // the slide in
  Press("FriendsPanel/Sidebar/Close");
  EXPECT_FALSE(panel->isFriendListShowing);
  EXPECT_TRUE(friends->IsInteractable());
}

}  // namespace
}  // namespace ra::app
