/*
 * Types, presses keys and taps into an InputField and checks the text it keeps, its caret and
 * selection, its focus and its events. The fixture wires a label and a placeholder to the field
 * and counts change and end-of-edit events in changes and ends. Input is only queued until a frame
 * runs, so the helpers queue it and then run one. Text is UTF-8, while limits and caret positions
 * count characters, which is why several tests use characters of two to four bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "UiFixture.h"
#include "platform/engine/Application.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace ra {
namespace {

// A field at (100,100)-(400,150) with its label and placeholder as children.
class InputFieldTest : public test::UiFixture {
 protected:
  InputFieldTest() {
    canvas = MakeCanvas("Canvas");
    GameObject* g = MakeElement("PlayfabIDText", canvas, {100, 100, 300, 50});
    field = g->AddComponent<InputField>();
    label = MakeElement("Text", g, {0, 0, 300, 50}, false)->AddComponent<Text>();
    hint = MakeElement("Placeholder", g, {0, 0, 300, 50}, false)->AddComponent<Text>();
    hint->text = "Enter ID...";
    field->textComponent = label;
    field->placeholder = hint;
    field->onValueChanged.AddListener([this] { ++changes; });
    field->onEndEdit.AddListener([this] { ++ends; });
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  void Focus() {
    input().Tap({250, 125});
    Frames(1);
    ASSERT_TRUE(field->isFocused());
  }
  void Type(const std::string& s) {
    input().Type(s);
    Frames(1);
  }
  void Press(KeyCode k) {
    // NextFrame puts the release in a later frame than the press, so the field gets to see the key
    // down.
    input().KeyDown(k).NextFrame().KeyUp(k);
    Frames(1);
  }
  // Holds `modifier` while pressing k.
  void Chord(KeyCode modifier, KeyCode k) {
    input().KeyDown(modifier).KeyDown(k).NextFrame().KeyUp(k).KeyUp(modifier);
    Frames(1);
  }

  GameObject* canvas;
  InputField* field;
  Text* label;
  Text* hint;
  int changes = 0, ends = 0;
};

TEST_F(InputFieldTest, TypingGoesInOnlyWhileFocused) {
  // Nothing has focus yet, so these characters must be lost and not kept for later.
  Type("abc");
  EXPECT_EQ(field->text, "");
  Focus();
  Type("12ab");
  EXPECT_EQ(field->text, "12ab");
  EXPECT_EQ(label->text, "12ab");
  EXPECT_FALSE(hint->enabled());
  // Four characters that arrive in one frame make one change event, not four.
  EXPECT_EQ(changes, 1);
  Press(KeyCode::Backspace);
  EXPECT_EQ(field->text, "12a");
  EXPECT_EQ(changes, 2);

  input().Tap({700, 500});  // a press anywhere else takes focus away
  Frames(1);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, 1);
  Type("zz");
  EXPECT_EQ(field->text, "12a");
}

TEST_F(InputFieldTest, ReturnEndsTheEditAndCodeMaySetTheText) {
  Focus();
  Type("42");
  Press(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, 1);
  field->text = "";
  // The label and the placeholder are brought into line with text when a frame runs, not at the
  // assignment.
  Frames(1);
  EXPECT_EQ(label->text, "");
  EXPECT_TRUE(hint->enabled());
  EXPECT_EQ(changes, 1) << "setting text from code is no edit";
}

TEST_F(InputFieldTest, OnlyWhatTheFieldTakesIsKept) {
  struct Case {
    InputContentType type;
    int limit;
    std::string typed, kept;
  };
  // A limit of 0 means no limit. A limit of 3 counts characters: the kept text of that case is 3
  // characters but 4 bytes. For integers a minus is kept only in front, so "-12-3a4" loses the
  // second minus and the letter and gives "-1234". Malformed bytes are dropped while the valid
  // characters around them stay. Some literals are split because a hex escape takes in every hex
  // digit that follows, so an adjoining "b" would become part of the byte.
  const Case cases[] = {
      {InputContentType::Standard, 0, "h\xC3\xA9llo\n\tw", "h\xC3\xA9llow"},
      {InputContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
      {InputContentType::Alphanumeric, 0, "ab c_9\xC3\xA9", "abc9"},
      {InputContentType::Standard, 3,
       "a\xC3\xB1"
       "bc",
       "a\xC3\xB1"
       "b"},
      {InputContentType::Standard, 0,
       "a\xFF\xC3"
       "b",
       "ab"},                                                 // stray and cut-off bytes
      {InputContentType::Standard, 0, "\xED\xA0\x80x", "x"},  // an encoded surrogate
      {InputContentType::Standard, 0, "\xC0\xAFy", "y"},      // an overlong '/'
      {InputContentType::Standard, 0, "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
  };
  Focus();
  for (const Case& c : cases) {
    // The field keeps its focus through all the cases, so the text of the last case has to go
    // before the next one is typed.
    field->text.clear();
    field->contentType = c.type;
    field->characterLimit = c.limit;
    Type(c.typed);
    EXPECT_EQ(field->text, c.kept) << c.typed;
  }
}

TEST_F(InputFieldTest, PastedTextIsCheckedLikeTypedText) {
  // The newline and the x are dropped first, leaving 123456789, and the limit of 6 then cuts that
  // to 123456. Characters that are refused do not use up the limit.
  Application::SetSystemCopyBuffer("12\n34x56789");
  field->contentType = InputContentType::IntegerNumber;
  field->characterLimit = 6;
  Focus();
  input().KeyDown(KeyCode::V);
  Frames(1);
  EXPECT_EQ(field->text, "") << "V alone pastes nothing";
  // Control goes down one frame before V, so it is already held when V arrives; hence the two
  // frames.
  input().KeyUp(KeyCode::V).KeyDown(KeyCode::LeftControl).NextFrame().KeyDown(KeyCode::V);
  Frames(2);
  EXPECT_EQ(field->text, "123456");
  EXPECT_EQ(changes, 1);
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacter) {
  Focus();
  // One, two and four bytes long: the three characters go in three presses, the last one first,
  // and a fourth press on the empty text does nothing.
  Type("a\xC3\xB1\xF0\x9F\x98\x80");
  Press(KeyCode::Backspace);
  EXPECT_EQ(field->text, "a\xC3\xB1");
  Press(KeyCode::Backspace);
  EXPECT_EQ(field->text, "a");
  Press(KeyCode::Backspace);
  Press(KeyCode::Backspace);
  EXPECT_EQ(field->text, "");
}

TEST_F(InputFieldTest, NonInteractableFieldTakesNoFocusAndCodeCanFocusIt) {
  field->interactable = false;
  input().Tap({250, 125});
  Frames(1);
  EXPECT_FALSE(field->isFocused());
  // Code cannot focus the field either while it is not interactable.
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused());

  field->interactable = true;
  field->ActivateInputField();
  // No frame runs in between: focus and the event system's selection change within the call.
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), field->gameObject());
  Type("7");
  EXPECT_EQ(field->text, "7");
  field->DeactivateInputField();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  // Only the edit that really began is counted; the two refused attempts end nothing.
  EXPECT_EQ(ends, 1);
}

TEST_F(InputFieldTest, EditingHappensAtTheCaretAndReplacesTheSelection) {
  // Each step's keys, then the text with the caret shown as '|' and the selection in [].
  struct Step {
    const char* what;
    std::function<void()> keys;
    const char* shown;
  };
  // Caret and anchor are used here as byte offsets into the text, which holds only while the steps
  // type ASCII.
  const auto shown = [this] {
    std::string s = field->text;
    const auto a = static_cast<std::size_t>(field->selectionAnchorPosition());
    const auto c = static_cast<std::size_t>(field->caretPosition());
    if (a == c) return s.insert(c, "|");
    // The later mark goes in first, so that the earlier position still fits. With "oom-42", anchor
    // 0 and caret 2, this gives "oo|]m-42" and then "[oo|]m-42".
    s.insert(std::max(a, c), c > a ? "|]" : "]");
    return s.insert(std::min(a, c), c < a ? "[|" : "[");
  };
  const Step steps[] = {
      {"type", [&] { Type("room42"); }, "room42|"},
      {"left twice", [&] { Press(KeyCode::LeftArrow), Press(KeyCode::LeftArrow); }, "room|42"},
      {"type in the middle", [&] { Type("-"); }, "room-|42"},
      {"home", [&] { Press(KeyCode::Home); }, "|room-42"},
      {"delete", [&] { Press(KeyCode::Delete); }, "|oom-42"},
      {"shift+right selects",
       [&] {
         Chord(KeyCode::LeftShift, KeyCode::RightArrow),
             Chord(KeyCode::LeftShift, KeyCode::RightArrow);
       },
       "[oo|]m-42"},
      {"typing replaces the selection", [&] { Type("Z"); }, "Z|m-42"},
      {"shift+end", [&] { Chord(KeyCode::LeftShift, KeyCode::End); }, "Z[m-42|]"},
      {"left collapses to the selection's start", [&] { Press(KeyCode::LeftArrow); }, "Z|m-42"},
      {"ctrl+a", [&] { Chord(KeyCode::LeftControl, KeyCode::A); }, "[Zm-42|]"},
      {"backspace removes the selection", [&] { Press(KeyCode::Backspace); }, "|"},
      {"backspace at the start does nothing", [&] { Press(KeyCode::Backspace); }, "|"},
  };
  Focus();
  for (const Step& s : steps) {
    s.keys();
    EXPECT_EQ(shown(), s.shown) << s.what;
  }
  // The five are the two insertions, the delete, the Z over the selection and the backspace that
  // empties the field. Caret moves and the backspace at the start count for nothing.
  EXPECT_EQ(changes, 5);
}

TEST_F(InputFieldTest, CopyCutAndPasteGoThroughTheClipboard) {
  Focus();
  Type("abc-123");
  Press(KeyCode::Home);
  Chord(KeyCode::LeftShift, KeyCode::RightArrow);
  Chord(KeyCode::LeftShift, KeyCode::RightArrow);
  Chord(KeyCode::LeftControl, KeyCode::C);
  EXPECT_EQ(Application::systemCopyBuffer(), "ab");
  EXPECT_EQ(field->text, "abc-123");
  // Copying leaves the selection in place, so one more step extends "ab" to "abc", which the cut
  // then takes.
  Chord(KeyCode::LeftShift, KeyCode::RightArrow);
  Chord(KeyCode::LeftControl, KeyCode::X);
  EXPECT_EQ(Application::systemCopyBuffer(), "abc");
  EXPECT_EQ(field->text, "-123");
  Press(KeyCode::End);
  Chord(KeyCode::LeftControl, KeyCode::V);
  EXPECT_EQ(field->text, "-123abc");
  EXPECT_EQ(field->caretPosition(), 7);

  // A number field takes its sign only in front, and nothing before it.
  field->text = "";
  field->contentType = InputContentType::IntegerNumber;
  Frames(1);
  Type("12");
  Press(KeyCode::Home);
  Type("-");
  Press(KeyCode::Home);
  // The caret stands before the existing minus, so both characters are refused: a digit may not
  // precede the sign, and a second sign may not either.
  Type("7-");
  EXPECT_EQ(field->text, "-12");
  Press(KeyCode::End);
  // At the end the minus is refused but the 3 is taken, which turns "-12" into "-123".
  Type("-3");
  EXPECT_EQ(field->text, "-123");
}

TEST_F(InputFieldTest, AnInputMethodsDraftShowsAtTheCaretUntilItIsCommitted) {
  Focus();
  Type("ab");
  // Puts the caret between a and b, so the draft has to show in the middle of the label and not at
  // its end.
  Press(KeyCode::LeftArrow);
  input().Compose("\xE3\x81\x8B");  // the draft of a character being composed
  Frames(1);
  EXPECT_EQ(field->text, "ab") << "a draft is not typed yet";
  EXPECT_EQ(label->text,
            "a\xE3\x81\x8B"
            "b");
  EXPECT_FALSE(hint->enabled());
  input().Type("\xE6\xBC\xA2");  // committed: the draft gives way to the chosen character
  Frames(1);
  EXPECT_EQ(field->text,
            "a\xE6\xBC\xA2"
            "b");
  EXPECT_EQ(label->text, field->text);
  // The caret counts characters: it is 2 after "a" and the committed character, although they take
  // four bytes.
  EXPECT_EQ(field->caretPosition(), 2);
  // Typing "ab" and the commit are the two changes; showing the draft is none.
  EXPECT_EQ(changes, 2);
}

TEST_F(InputFieldTest, EscapeLetsGoOfTheKeyboardAndCodesTextMovesTheCaretToItsEnd) {
  Focus();
  Type("99");
  // The caret is at the front when code replaces the text. Had it stayed there, the 5 would give
  // "51234" instead of "12345".
  Press(KeyCode::Home);
  field->text = "1234";
  Type("5");
  EXPECT_EQ(field->text, "12345");
  Press(KeyCode::Escape);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace ra
