/*
 * Plays scripted key presses against a small UI and checks which control is selected, which
 * buttons click and when a panel closes. Buttons and the panel report into one shared log, so a
 * test sees what ran and in which order. Press feeds a key and runs a frame, then Selected reads
 * the outcome from the event system. The tests are sequences: a step starts from the selection the
 * step before it left, so steps cannot be reordered on their own.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <map>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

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
    buttons["Friends"]->interactable = false;
    panel = MakeElement("JoinGamePanel", canvas, {300, 100, 600, 500});
    panel->AddComponent<Panel>()->onClose.AddListener([this] { log.push_back("closed"); });
    // Positions inside the panel count from its own bottom-left corner, so Join at (50, 50) stands
    // at (350, 150) on the screen.
    GameObject* f = MakeElement("Code", panel, {50, 350, 500, 60});
    field = f->AddComponent<InputField>();
    field->textComponent = MakeElement("Text", f, {0, 0, 500, 60}, false)->AddComponent<Text>();
    AddButton("Join", panel, {50, 50, 200, 80});
    AddButton("Cancel", panel, {350, 50, 200, 80});
    // Hiding the panel this way does not log "closed"; the panel test later expects a single
    // entry, the one from Escape.
    panel->SetActive(false);
    Frames(1);
  }
  // The name serves as object name, map key and log entry. The listener captures a copy, so it
  // stays valid after the call.
  void AddButton(const std::string& name, GameObject* parent, Rect r) {
    Button* b = MakeElement(name, parent, r)->AddComponent<Button>();
    b->onClick.AddListener([this, name] { log.push_back(name); });
    buttons[name] = b;
  }
  // Shift goes down before the key and comes up after it, so the key is pressed and released with
  // Shift held.
  void Press(KeyCode k, bool shift = false) {
    if (shift) input().KeyDown(KeyCode::LeftShift);
    input().KeyDown(k).NextFrame().KeyUp(k);
    if (shift) input().KeyUp(KeyCode::LeftShift);
    Frames(1);
  }
  // Returns an empty string when nothing is selected, which lets the step table write that case as
  // "".
  std::string Selected() const {
    GameObject* g = EventSystem::current()->currentSelectedGameObject();
    return g ? g->name : "";
  }

  std::map<std::string, Button*> buttons;
  GameObject* panel;
  InputField* field;
  std::vector<std::string> log;
};

TEST_F(NavigationTest, TabAndArrowsWalkTheInteractableButtons) {
  struct Step {
    KeyCode key;
    bool shift;
    const char* selected;
  };
  // An arrow does nothing until something is selected. Tab wraps from Showcase to Play, and
  // Shift+Tab wraps back. Up and Down leave Shop selected because nothing is above it and Friends,
  // below it, is not interactable yet.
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

  // The walk ended on Showcase, so Left reaches Shop and Down now finds Friends.
  buttons["Friends"]->interactable = true;
  Press(KeyCode::LeftArrow);
  Press(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "Friends");
  Press(KeyCode::Return);
  EXPECT_EQ(log, (std::vector<std::string>{"Friends"}));

  // A mouse click leaves nothing selected, so Return does not click again.
  input().Tap({200, 440});
  Frames(1);
  Press(KeyCode::Return);
  EXPECT_EQ(Selected(), "");
  // The single "Play" comes from the tap; a second one would mean Return had clicked it again.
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
  // Four typed characters put the caret at 4, so one step left gives 3.
  Press(KeyCode::LeftArrow);  // moves the caret, not the selection
  EXPECT_EQ(Selected(), "Code");
  EXPECT_EQ(field->caretPosition(), 3);
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Join");
  EXPECT_FALSE(field->isFocused());
  // From Join the two Tabs go to Cancel and then wrap to the code field.
  Press(KeyCode::Tab);
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Code") << "the menu behind the panel is out of reach";

  Press(KeyCode::Escape);  // the field lets go first
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(panel->activeSelf());
  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(field->text, "4711");
  EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Play");
  Press(KeyCode::Escape);
  EXPECT_EQ(log, (std::vector<std::string>{"closed"})) << "no open panel: Escape does nothing";

  // No field has the focus here, so this one Escape would close the panel if the flag were still
  // set.
  panel->GetComponent<Panel>()->closeOnEscape = false;
  panel->SetActive(true);
  Frames(1);
  Press(KeyCode::Escape);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(NavigationTest, TheFirstTabLandsOnTheMarkedControlAndTheSelectedOneWearsARing) {
  // The ring: four bars of the ring colour, outside the selected button's rect only.
  auto ring = [] {
    // Finds the ring by its exact packed colour among the drawn vertices.
    const ImDrawList* list = UiSystem::Current()->drawList(0);
    const ImU32 colour = ImGui::ColorConvertFloat4ToU32(
        {Selectable::kFocusRingColor.r, Selectable::kFocusRingColor.g,
         Selectable::kFocusRingColor.b, Selectable::kFocusRingColor.a});
    // The bounds start inside out so that the first match sets both corners. With no match they
    // mean nothing, and the count must be checked first.
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    int corners = 0;
    for (const ImDrawVert& v : list->VtxBuffer)
      if (v.col == colour) {
        ++corners;
        lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
        hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
      }
    return std::pair{corners, Rect::MinMax(lo, hi)};
  };
  EXPECT_EQ(ring().first, 0) << "no ring while nothing is selected";
  buttons["Shop"]->selectFirst = true;
  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Shop");
  Frames(1);
  const auto [corners, bounds] = ring();
  // Four bars with four corners each.
  EXPECT_EQ(corners, 16);
  // Shop spans x 400..600, y 400..480 on the 1280 x 720 canvas, drawn from its centre.
  const float out = Selectable::kFocusRingGap + Selectable::kFocusRingWidth;
  // Without the margin the rect is x -240..-40 and y 40..120 from the centre.
  EXPECT_FLOAT_EQ(bounds.xMin(), 400 - 640 - out);
  EXPECT_FLOAT_EQ(bounds.xMax(), 600 - 640 + out);
  EXPECT_FLOAT_EQ(bounds.yMin(), 400 - 360 - out);
  EXPECT_FLOAT_EQ(bounds.yMax(), 480 - 360 + out);

  Press(KeyCode::Tab);
  EXPECT_EQ(Selected(), "Showcase") << "then Tab goes on in drawing order";
  // Clearing the selection makes the next Tab a first one again. Shop is still marked, yet going
  // backwards ignores the mark.
  EventSystem::current()->SetSelectedGameObject(nullptr);
  Press(KeyCode::Tab, true);
  EXPECT_EQ(Selected(), "Showcase") << "Shift+Tab still starts from the last";
}

}  // namespace
}  // namespace ra
