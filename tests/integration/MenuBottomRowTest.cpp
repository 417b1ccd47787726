// The menu's bottom row in the real main scene: the showcase link works at once, the friends
// button waits for a backend sign-in, also through a reset of the menus.

#include <gtest/gtest.h>

#include "GameRunFixture.h"
#include "game/shell/behaviours/UiManager.h"
#include "platform/ui/Button.h"

namespace ra::app {
namespace {

class MenuBottomRowTest : public GameRunFixture {
 protected:
  Button* RowButton(const char* name) {
    for (GameObject* r : engine().roots())
      if (r->name == "MatchCanvas")
        if (Transform* t = r->transform()->Find(std::string("Menu/BottomRow/") + name))
          return t->gameObject()->GetComponent<Button>();
    return nullptr;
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
}

}  // namespace
}  // namespace ra::app
