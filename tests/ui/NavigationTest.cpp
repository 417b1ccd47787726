/*
 * Checks how the keyboard moves the selection through a menu and through a panel opened in front
 * of it. Key presses go through Press(), which runs a frame, and the tests then compare the
 * selected object's name and a log. Button clicks and the panel's closing write to that one log,
 * so it shows both what fired and in which order. Selection, focus and log carry over from step to
 * step, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include <map>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"

namespace ra {
namespace {

// A menu of three buttons in a row (Play, Shop, Showcase) with a fourth below Shop (Friends,
// not interactable until a test says so), and a join panel in front holding a code field and
// Join and Cancel buttons; the panel starts hidden.
class NavigationTest : public test::UiFixture {
 protected:
  NavigationTest() {
    GameObject* canvas = MakeCanvas("Canvas");
    for (const auto& [name, r] : {std::pair<const char*, Rect>{"Play", {100, 400, 200, 80}},
                                  {"Shop", {400, 400, 200, 80}},
                                  {"Showcase", {700, 400, 200, 80}},
                                  {"Friends", {400, 200, 200, 80}}})
      AddButton(name, canvas, r);
    // Starting out of reach, it lets the first test walk past it and then enable it to show the
    // difference.
    buttons["Friends"]->interactable = false;
    panel = MakeElement("JoinGamePanel", canvas, {300, 100, 600, 500});
    panel->AddComponent<Panel>()->onClose.AddListener([this] { log.push_back("closed"); });
    GameObject* f = MakeElement("Code", panel, {50, 350, 500, 60});
    field = f->AddComponent<InputField>();
    field->textComponent = MakeElement("Text", f, {0, 0, 500, 60}, false)->AddComponent<Text>();
    AddButton("Join", panel, {50, 50, 200, 80});
    AddButton("Cancel", panel, {350, 50, 200, 80});
    panel->SetActive(false);
    Frames(1);
  }
  void AddButton(const std::string& name, GameObject* parent, Rect r) {
    Button* b = MakeElement(name, parent, r)->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call.
    b->onClick.AddListener([this, name] { log.push_back(name); });
    buttons[name] = b;
  }
  void Press(KeyCode k, bool shift = false) {
    if (shift) input().KeyDown(KeyCode::LeftShift);
    // Frames(1) runs just the frame in which the key goes down. The releases, Shift's included,
    // come after NextFrame() and wait for the next frame run, so Shift is still held when the key
    // is seen.
    input().KeyDown(k).NextFrame().KeyUp(k);
    if (shift) input().KeyUp(KeyCode::LeftShift);
    Frames(1);
  }
  std::string Selected() const {
    GameObject* g = EventSystem::current()->currentSelectedGameObject();
    // An empty name stands for no selection.
    return g ? g->name : "";
  }

  std::map<std::string, Button*> buttons;
  GameObject* panel;
  InputField* field;
  // Not cleared within a test, so each check lists everything that has fired so far.
  std::vector<std::string> log;
};

TEST_F(NavigationTest, TabAndArrowsWalkTheInteractableButtons) {
  struct Step {
    KeyCode key;
    bool shift;
    const char* selected;
  };
  // An arrow key does nothing while nothing is selected; Tab makes the first selection. Tab wraps
  // round at both ends, while an arrow with no interactable button in its direction leaves the
  // selection alone, as Down does on Shop while Friends is disabled.
  const Step steps[] = {
      {KeyCode::RightArrow, false, ""},
      {KeyCode::Tab, false, "Play"},
      {KeyCode::Tab, false, "Shop"},
      {KeyCode::Tab, false, "Showcase"},
      {KeyCode::Tab, false, "Play"},  // Friends skipped
      {KeyCode::Tab, true, "Showcase"},
      {KeyCode::LeftArrow, false, "Shop"},
      {KeyCode::UpArrow, false, "Shop"},
      {KeyCode::DownArrow, false, "Shop"},
      {KeyCode::RightArrow, false, "Showcase"},
  };
  for (const Step& s : steps) {
    Press(s.key, s.shift);
    EXPECT_EQ(Selected(), s.selected) << static_cast<int>(s.key) << (s.shift ? " shifted" : "");
  }
  EXPECT_EQ(buttons["Showcase"]->currentSelectionState(), SelectionState::Selected);
  EXPECT_EQ(buttons["Shop"]->currentSelectionState(), SelectionState::Normal);

  buttons["Friends"]->interactable = true;
  // Showcase is still selected from the last step, so Left leads to Shop and Down to Friends,
  // which can now be reached.
  Press(KeyCode::LeftArrow);
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "Friends");
  Press(KeyCode::Return);
  EXPECT_EQ(log, (std::vector<std::string>{"Friends"}));

  // A mouse click leaves nothing selected, so Return does not click again.
  input().Tap({200, 440});
  // The tap at (200, 440) falls inside Play, which covers (100,400)-(300,480).
  Frames(1);
  Press(KeyCode::Return);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(log, (std::vector<std::string>{"Friends", "Play"}));
}

TEST_F(NavigationTest, AnOpenPanelKeepsTheKeyboardAndEscapeClosesIt) {
  panel->SetActive(true);
  Frames(1);
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Code");
  EXPECT_TRUE(field->isFocused()) << "tabbing into a field starts typing there";
  input().Type("4711");
  Frames(1);
  Press(KeyCode::LeftArrow);  // moves the caret, not the selection
  EXPECT_EQ(Selected(), "Code");
  // Typing four digits leaves the caret at 4, and Left takes it to 3.
  EXPECT_EQ(field->caretPosition(), 3);
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Join");
  EXPECT_FALSE(field->isFocused());
  // From Join the two Tabs go to Cancel and then wrap to Code, staying within the panel.
  Press(KeyCode::Tab);
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Code") << "the menu behind the panel is out of reach";

  Press(KeyCode::Escape);  // the field lets go first
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(panel->activeSelf());
  // The field is no longer focused, so this second Escape reaches the panel.
  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(field->text, "4711");
  // No "Join" or "Cancel" here: moving the selection over a button does not click it.
  EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Play");
  Press(KeyCode::Escape);
  EXPECT_EQ(log, (std::vector<std::string>{"closed"})) << "no open panel: Escape does nothing";

  panel->GetComponent<Panel>()->closeOnEscape = false;
  panel->SetActive(true);
  Frames(1);
  // The field has not been focused again since it let go, so a single Escape is enough to test the
  // panel's own setting.
  Press(KeyCode::Escape);
  EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace ra
