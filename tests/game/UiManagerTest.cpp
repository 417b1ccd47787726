// The menus' reset and the join panel: what a reset shows, hides and makes usable with and
// without a backend sign-in, and the diamonds-caught lines of the multiplayer results.

#include <gtest/gtest.h>

#include "game/GameFixture.h"
#include "game/behaviours/UiManager.h"
#include "platform/services/BackendClient.h"
#include "platform/ui/Button.h"

namespace ra::game {
namespace {

class UiManagerTest : public test::GameFixture {
 protected:
  // The button starts unusable, so a test that later finds it interactable knows the manager made
  // it so. With no parent given it stays a root object.
  Button* NewButton(const char* name, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    if (parent) g->transform()->SetParent(parent, false);
    Button* b = g->AddComponent<Button>();
    b->interactable = false;
    return b;
  }
};

TEST_F(UiManagerTest, AResetShowsTheMenusAndLeavesFriendsAloneWhileSignedOut) {
  GameObject* on = GameObject::Create("Menu");
  GameObject* off = GameObject::Create("VsPanel");
  // Each object starts in the state opposite to the one expected after the reset, so a reset that
  // did nothing would fail here.
  on->SetActive(false);
  Button* play = NewButton("Shop");
  // Apart from its place in the list, this button differs from the other only in its name.
  Button* friends = NewButton("Friends");
  UiManager* ui = Make<UiManager>("UiManager", [&](UiManager& u) {
    u.defaultOnObj = {on};
    u.defaultOffObj = {off};
    u.bottomButtons = {play->gameObject(), friends->gameObject()};
  });
  // The friends expectation below holds for a signed-out player only, so the test stops here if a
  // sign-in is present.
  ASSERT_FALSE(BackendClient::IsSignedIn());
  ui->ResetUiToDefault();
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(play->interactable);
  EXPECT_FALSE(friends->interactable);
}

TEST_F(UiManagerTest, TheJoinPanelGoesAwayWithItsButtonsUsableForNextTime) {
  GameObject* panel = GameObject::Create("JoinPanel");
  Button* join = NewButton("Join", panel->transform());
  Button* cancel = NewButton("Cancel", panel->transform());
  // The manager is given the panel alone; the two buttons are tied to it only as the panel's
  // children.
  UiManager* ui = Make<UiManager>("UiManager", [&](UiManager& u) { u.JoinGamePanel = panel; });
  ui->MakeJoinpanelInteractible();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(join->interactable && cancel->interactable);
  // Switched off again, so that the last check cannot pass on what MakeJoinpanelInteractible left
  // behind.
  join->interactable = cancel->interactable = false;
  ui->RemoveJoinPanel();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(join->interactable && cancel->interactable);
}

TEST_F(UiManagerTest, DiamondsCaughtHaveNoBlankAfterTheColon) {
  Text* a = GameObject::Create("A")->AddComponent<Text>();
  Text* b = GameObject::Create("B")->AddComponent<Text>();
  UiManager* ui = Make<UiManager>("UiManager", [&](UiManager& u) {
    u.DiamondsCaughtText = {a, b};
  });
  // Zero is written out as a digit rather than left empty, and both listed texts get the same
  // line.
  ui->SetTotalDiamondsCaught(0);
  EXPECT_EQ(a->text, "Diamonds Caught :0");
  EXPECT_EQ(b->text, "Diamonds Caught :0");
}

}  // namespace
}  // namespace ra::game
