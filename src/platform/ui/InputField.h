#pragma once
// A one-line text field. A press on it (while interactable) gives it keyboard focus; a press
// anywhere else, Return or Escape (through the event system's cancel) takes focus away.
//
// While focused it edits at a caret with an optional selection (from the anchor to the
// caret): typed text and Ctrl+V (the clipboard) replace the selection or go in at the caret;
// Backspace and Delete remove the selection or one character; Left and Right move the caret
// (with Shift: extend the selection), Home and End jump to the ends, Ctrl+A selects
// everything, Ctrl+C copies and Ctrl+X cuts the selection. While an input method composes a
// character (Input::compositionString) the unfinished text shows underlined at the caret;
// only what the method commits is typed. `textComponent` shows `text` with a blinking caret
// and the selection's highlight; `placeholder` shows while `text` is empty.
//
// What may be typed or pasted: printable characters only (line breaks and control codes are
// dropped), at most characterLimit characters (0: no limit), and for IntegerNumber only digits with
// one leading '-'; Alphanumeric takes ASCII letters and digits. Malformed UTF-8 from the
// window is dropped byte by byte, never stored. Characters count as Unicode code points, and
// caret positions are code points from the start.
//
// Code may set `text` at any time (it is shown before the next drawing; the caret moves to
// its end); onValueChanged runs only for a player's edits, onEndEdit when the field loses
// focus.

#include <string>

#include "platform/engine/ActionList.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ra {

enum class InputContentType { Standard, IntegerNumber, Alphanumeric };

class InputField : public Selectable, public ICancelHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  std::string text;
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  ActionList onValueChanged;
  ActionList onEndEdit;

  bool isFocused() const { return focused_; }
  // Focus from code, as a press would give it.
  void ActivateInputField();
  void DeactivateInputField();

  // In code points. The anchor is where the selection started; both equal: no selection.
  int caretPosition() const;
  int selectionAnchorPosition() const;
  std::string selectedText() const;
  void SelectAll();

  void OnSelect() override;
  void OnDeselect() override;
  void OnCancel() override;
  bool selectOnPress() const override { return true; }
  void OnDisable() override;
  void OnUiInput() override;
  void OnUiPrepare() override;

 private:
  // Replaces the selection with what may be typed of `typed`; true when text changed.
  bool Insert(const std::string& typed);
  // Removes the selection, or the character before (direction -1) or after (+1) the caret.
  bool Erase(int direction);
  void EraseSelection();
  // Brings caret and anchor back into a text that code changed.
  void FollowCodeChanges();
  void MoveCaret(std::size_t to, bool extend);
  bool HandleKeys();
  std::size_t selBegin() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t selEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }

  bool focused_ = false;
  double focusedAt_ = 0;   // real time, seconds: the caret blinks from then (and after moves)
  std::size_t caret_ = 0;  // byte offsets into text, always on a character boundary
  std::size_t anchor_ = 0;
  std::string seen_;  // text as this field last left it, to notice code's changes
};

}  // namespace ra
