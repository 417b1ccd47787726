#pragma once
// A one-line text field. A press on it (while interactable) gives it keyboard focus; a press
// anywhere else, Return or Escape takes focus away. While focused, text typed in each frame
// is appended, Ctrl+V appends the clipboard and Backspace removes the last character;
// `textComponent` shows `text` with a blinking caret, and `placeholder` shows while `text` is
// empty.
//
// What may be typed or pasted: printable characters only (line breaks and control codes are
// dropped), at most characterLimit characters (0: no limit), and for IntegerNumber only digits with
// one leading '-'; Alphanumeric takes ASCII letters and digits. Malformed UTF-8 from the
// window is dropped byte by byte, never stored. Characters count as Unicode code points.
//
// Code may set `text` at any time (it is shown before the next drawing); onValueChanged runs
// only for a player's edits, onEndEdit when the field loses focus.

#include <string>

#include "platform/engine/ActionList.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace ra {

enum class InputContentType { Standard, IntegerNumber, Alphanumeric };

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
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

  void OnSelect() override;
  void OnDeselect() override;
  void OnDisable() override;
  void OnUiInput() override;
  void OnUiPrepare() override;

 private:
  // Appends what may be typed of `typed`; true when text changed.
  bool Append(const std::string& typed);

  bool focused_ = false;
  double focusedAt_ = 0;  // real time, seconds: the caret blinks from then
};

}  // namespace ra
