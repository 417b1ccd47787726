#include <gtest/gtest.h>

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
    input().KeyDown(k).NextFrame().KeyUp(k);
    Frames(1);
  }

  GameObject* canvas;
  InputField* field;
  Text* label;
  Text* hint;
  int changes = 0, ends = 0;
};

TEST_F(InputFieldTest, TypingGoesInOnlyWhileFocused) {
  Type("abc");
  EXPECT_EQ(field->text, "");
  Focus();
  Type("12ab");
  EXPECT_EQ(field->text, "12ab");
  EXPECT_EQ(label->text, "12ab");
  EXPECT_FALSE(hint->enabled());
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
    field->text.clear();
    field->contentType = c.type;
    field->characterLimit = c.limit;
    Type(c.typed);
    EXPECT_EQ(field->text, c.kept) << c.typed;
  }
}

TEST_F(InputFieldTest, PastedTextIsCheckedLikeTypedText) {
  Application::SetSystemCopyBuffer("12\n34x56789");
  field->contentType = InputContentType::IntegerNumber;
  field->characterLimit = 6;
  Focus();
  input().KeyDown(KeyCode::V);
  Frames(1);
  EXPECT_EQ(field->text, "") << "V alone pastes nothing";
  input().KeyUp(KeyCode::V).KeyDown(KeyCode::LeftControl).NextFrame().KeyDown(KeyCode::V);
  Frames(2);
  EXPECT_EQ(field->text, "123456");
  EXPECT_EQ(changes, 1);
}

TEST_F(InputFieldTest, BackspaceRemovesAWholeCharacter) {
  Focus();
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
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused());

  field->interactable = true;
  field->ActivateInputField();
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), field->gameObject());
  Type("7");
  EXPECT_EQ(field->text, "7");
  field->DeactivateInputField();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace ra
