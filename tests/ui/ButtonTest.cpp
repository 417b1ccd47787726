/*
 * Drives a Button with simulated pointer input and checks its click actions, its selection state
 * and the tint it gives its graphic. The fixture builds one button whose listener counts clicks; a
 * test queues input, runs frames so that it is handled, and then looks at the results. The last
 * test uses a scene source of its own, to have a click replace the very scene that the button
 * belongs to.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/Button.h"

namespace ra {
namespace {

class ButtonTest : public test::UiFixture {
 protected:
  ButtonTest() {
    canvas = MakeCanvas("Canvas");
    play = MakeElement("Play", canvas, {100, 100, 200, 80});
    button = play->AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }
  // The default point is the centre of play's rect, which spans x 100 to 300 and y 100 to 180.
  void Tap(Vector2 at = {200, 140}) {
    input().Tap(at);
    Frames(1);
  }
  Color Tint() const { return play->GetComponent<Image>()->tint(); }

  GameObject* canvas;
  GameObject* play;
  Button* button;
  int clicks = 0;
};

TEST_F(ButtonTest, OnlyAnInteractableActiveEnabledButtonRunsItsClickActions) {
  struct Case {
    bool interactable, enabled;
    int clicks;
  };
  const Case cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}, {false, false, 0}};
  for (const Case& c : cases) {
    clicks = 0;
    button->interactable = c.interactable;
    button->SetEnabled(c.enabled);
    Tap();
    EXPECT_EQ(clicks, c.clicks) << c.interactable << c.enabled;
  }
  // Both switches go back on, so that the two misses below are due only to the place of the tap
  // and to the inactive object.
  button->interactable = true;
  button->SetEnabled(true);
  clicks = 0;
  Tap({50, 50});  // beside it
  EXPECT_EQ(clicks, 0);
  play->SetActive(false);
  Tap();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NonInteractableButtonStillCoversWhatLiesBeneath) {
  GameObject* under = MakeElement("Under", canvas, {100, 100, 200, 80});
  // It has the same rect as play, and as first sibling it lies beneath. The tap would reach it if
  // play let the pointer through.
  under->transform()->SetAsFirstSibling();
  int underClicks = 0;
  under->AddComponent<Button>()->onClick.AddListener([&] { ++underClicks; });
  button->interactable = false;
  Tap();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(underClicks, 0);
}

TEST_F(ButtonTest, TintFollowsHoverPressAndInteractableWithoutTouchingColor) {
  const ColorBlock& c = button->colors;
  play->GetComponent<Image>()->color = Color{1, 0, 0, 1};
  struct Step {
    const char* what;
    std::function<void()> act;
    Color tint;
    SelectionState state;
  };
  // The steps share one pointer and one button, so each starts from the state the last one left
  // and their order matters. The press is held from "press" to "release": off the button the state
  // is Normal, and back on it is Pressed again, not Highlighted. At "not interactable" the pointer
  // is still over the button, so Disabled has to win over Highlighted.
  const Step steps[] = {
      {"rest", [] {}, c.normalColor, SelectionState::Normal},
      {"hover",
       [&] {
         input().PointerMove({200, 140});
       },
       c.highlightedColor, SelectionState::Highlighted},
      {"press",
       [&] {
         input().PointerDown({200, 140});
       },
       c.pressedColor, SelectionState::Pressed},
      {"drag off",
       [&] {
         input().PointerMove({600, 600});
       },
       c.normalColor, SelectionState::Normal},
      {"back on",
       [&] {
         input().PointerMove({210, 140});
       },
       c.pressedColor, SelectionState::Pressed},
      {"release", [&] { input().PointerUp(); }, c.highlightedColor, SelectionState::Highlighted},
      {"not interactable", [&] { button->interactable = false; }, c.disabledColor,
       SelectionState::Disabled},
      {"interactable, pointer left",
       [&] {
         button->interactable = true;
         input().PointerMove({600, 600});
       },
       c.normalColor, SelectionState::Normal},
  };
  for (const Step& s : steps) {
    s.act();
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), s.state) << s.what;
    EXPECT_EQ(Tint(), s.tint) << s.what;
  }
  // The tint is kept apart from color, so the red set at the start is still there after all the
  // state changes.
  EXPECT_EQ(play->GetComponent<Image>()->color, (Color{1, 0, 0, 1}));
  // A press that leaves the button and comes back before the release still makes one click.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TargetGraphicTakesTheTintInsteadOfTheButtonsOwnImage) {
  GameObject* icon = MakeElement("Icon", play, {10, 10, 20, 20});
  button->targetGraphic = icon->GetComponent<Image>();
  button->interactable = false;
  Frames(1);
  EXPECT_EQ(icon->GetComponent<Image>()->tint(), button->colors.disabledColor);
  // The button's own image stays at white, the tint it has when nothing recolours it.
  EXPECT_EQ(Tint(), Color::white());
}

TEST_F(ButtonTest, ClickActionsRunInOrderAndMayDestroyTheButton) {
  std::vector<int> order;
  // Drops the fixture's counting listener, so that only the three below run.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([&] { order.push_back(1); });
  button->onClick.AddListener([&] {
    order.push_back(2);
    Destroy(play);
  });
  // Destroying the button in the second action does not cut the list short: this one still runs.
  // The second tap then finds no button, and order stays at 3 entries.
  button->onClick.AddListener([&] { order.push_back(3); });
  Tap();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  Tap();
  EXPECT_EQ(order.size(), 3u);
}

// A menu scene built in code: a canvas with a retry button that reloads the scene, and a
// hover recorder on the button.
class MenuScene : public SceneSource {
 public:
  std::vector<std::string>* log = nullptr;
  // There is nothing to load ahead; Activate ignores the value returned here.
  std::shared_ptr<const void> Prepare(const std::string&, LoadProgress&) override {
    return std::make_shared<int>(0);
  }
  // Builds new objects on each load, so the reloaded scene has another button and recorder, which
  // write to the same log.
  void Activate(const std::string&, std::shared_ptr<const void>) override {
    GameObject* canvas = test::UiFixture::MakeCanvas("Canvas");
    GameObject* retry = test::UiFixture::MakeElement("Retry", canvas, {100, 100, 200, 80});
    retry->AddComponent<test::PointerRecorder>()->log = log;
    retry->AddComponent<Button>()->onClick.AddListener([] { SceneManager::LoadScene(0); });
  }
};

TEST_F(ButtonTest, AButtonThatReloadsTheSceneLeavesTheEventSystemSound) {
  std::vector<std::string> log;
  auto scenes = std::make_shared<MenuScene>();
  scenes->log = &log;
  SceneManager::SetBuildList({"Menu"});
  SceneManager::SetSource(scenes);
  engine().LoadSceneNow(0);
  // Pressed and released on the retry button: the scene goes at the end of the frame.
  input().PointerMove({200, 140}).NextFrame().PointerDown({200, 140}).NextFrame().PointerUp();
  // One frame each for the move, the press and the release. The release also makes the click,
  // whose listener asks for scene 0 again.
  Frames(3);
  EXPECT_EQ(log,
            (std::vector<std::string>{"Retry:enter", "Retry:down", "Retry:up", "Retry:click"}));
  // The new scene's button is entered afresh and works like the first.
  log.clear();
  // The pointer still rests where the new button appears, so the enter expected below must come
  // from the new object, not from the pointer having moved there.
  Frames(1);
  input().Tap({200, 140});
  Frames(1);
  EXPECT_EQ(log,
            (std::vector<std::string>{"Retry:enter", "Retry:down", "Retry:up", "Retry:click"}));
}

}  // namespace
}  // namespace ra
