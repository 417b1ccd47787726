/*
 * Edits a UTF-8 string at a caret and passes the result to a text element for display. Focus
 * arrives and leaves through OnSelect and OnDeselect, usually by way of the event system.
 * OnUiInput applies typed text, then the editing keys, then reports the change; OnUiPrepare copies
 * the text, caret and selection out for drawing. Both first compare text with seen_, because the
 * byte offsets caret_ and anchor_ mean nothing once code has replaced the string.
 */
#include "platform/ui/InputField.h"

#include <cmath>
#include <cstdint>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"

namespace ra {

namespace {

// Decodes the code point at s[i]; its byte length, or 0 for a malformed sequence (overlong
// forms, surrogates and values past U+10FFFF included).
std::size_t DecodeUtf8(const std::string& s, std::size_t i, std::uint32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  std::size_t n = 0;
  // The smallest value that needs this many bytes; anything below it is an overlong form. C0 80,
  // for instance, decodes to 0, which is under 0x80 and is refused.
  std::uint32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    n = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 2, 130, 8364, which is U+20AC.
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// False at the end of the string, which is what stops the loop in NextBoundary.
bool IsContinuation(const std::string& s, std::size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// Counts the bytes that start a character, so a two-byte letter after an ASCII one gives 2 for
// three bytes.
std::size_t CodePoints(const std::string& s, std::size_t begin, std::size_t end) {
  std::size_t n = 0;
  for (std::size_t i = begin; i < end && i < s.size(); ++i)
    if (!IsContinuation(s, i)) ++n;
  return n;
}

// The character boundary before / after byte offset i.
std::size_t PreviousBoundary(const std::string& s, std::size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && IsContinuation(s, i));
  return i;
}
std::size_t NextBoundary(const std::string& s, std::size_t i) {
  if (i >= s.size()) return s.size();
  do ++i;
  while (IsContinuation(s, i));
  return i;
}

bool IsAsciiDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(std::uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool KeyDown(KeyCode k) { return Input::GetKeyDown(k); }
bool Held(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }

}  // namespace

int InputField::caretPosition() const { return static_cast<int>(CodePoints(text, 0, caret_)); }
int InputField::selectionAnchorPosition() const {
  return static_cast<int>(CodePoints(text, 0, anchor_));
}
std::string InputField::selectedText() const {
  return text.substr(selBegin(), selEnd() - selBegin());
}
void InputField::SelectAll() {
  // Must come first: if a change by code were still unnoticed, the next update would collapse the
  // new selection to the end.
  FollowCodeChanges();
  anchor_ = 0;
  caret_ = text.size();
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // Going through the event system lets the previously selected object lose focus. The direct call
  // below serves when there is no event system or this object is already selected.
  if (EventSystem* es = EventSystem::current();
      es && es->currentSelectedGameObject() != gameObject()) {
    es->SetSelectedGameObject(gameObject());  // calls OnSelect
    return;
  }
  OnSelect();
}

void InputField::DeactivateInputField() {
  if (EventSystem* es = EventSystem::current();
      es && es->currentSelectedGameObject() == gameObject()) {
    es->SetSelectedGameObject(nullptr);  // calls OnDeselect
    return;
  }
  OnDeselect();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  // A repeated select while focused keeps the caret and selection where they are.
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  focusedAt_ = Time::realtimeSinceStartup();
  FollowCodeChanges();
  caret_ = anchor_ = text.size();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  if (!focused_) return;
  // Cleared before the callbacks run, so a handler that deactivates the field again does not
  // trigger onEndEdit twice.
  focused_ = false;
  onEndEdit.Invoke();
}

void InputField::OnCancel() { DeactivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  focused_ = false;
}

void InputField::FollowCodeChanges() {
  if (text == seen_) return;
  seen_ = text;
  // The old offsets may lie past the new end or inside a character; the end is always a valid
  // boundary.
  caret_ = anchor_ = text.size();
}

void InputField::MoveCaret(std::size_t to, bool extend) {
  caret_ = to;
  if (!extend) anchor_ = to;
  focusedAt_ = Time::realtimeSinceStartup();  // the caret shows at once where it went
}

void InputField::EraseSelection() {
  text.erase(selBegin(), selEnd() - selBegin());
  // selBegin() is read before either offset is assigned, so it still gives the start of the
  // removed range.
  caret_ = anchor_ = selBegin();
}

bool InputField::Insert(const std::string& typed) {
  if (typed.empty()) return false;
  const bool hadSelection = caret_ != anchor_;
  // Erasing before counting frees the selection's room under characterLimit. With limit 5, "hello"
  // and "ell" selected, typing "abcd" gives "habco". The selection goes even if every typed
  // character is then refused, hence changed starts as hadSelection.
  if (hadSelection) EraseSelection();
  std::size_t count = CodePoints(text, 0, text.size());
  bool changed = hadSelection;
  for (std::size_t i = 0; i < typed.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = DecodeUtf8(typed, i, cp);
    if (n == 0) {
      ++i;  // a stray byte: skip it and read on
      continue;
    }
    const std::string one = typed.substr(i, n);
    i += n;
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;  // control codes
    if (contentType == InputContentType::IntegerNumber) {
      // Pasting "-1-2" into an empty field yields "-12": the second sign is refused because the
      // caret is no longer at 0.
      if (caret_ == 0 && !text.empty() && text[0] == '-') continue;  // nothing before the sign
      if (!IsAsciiDigit(cp) && !(cp == '-' && caret_ == 0)) continue;
    }
    if (contentType == InputContentType::Alphanumeric && !IsAsciiDigit(cp) && !IsAsciiLetter(cp))
      continue;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    text.insert(caret_, one);
    caret_ += one.size();
    ++count;
    changed = true;
  }
  anchor_ = caret_;
  return changed;
}

bool InputField::Erase(int direction) {
  if (caret_ != anchor_) {
    EraseSelection();
    return true;
  }
  // At either end of the text the range is empty, and the key reports no change.
  const std::size_t from = direction < 0 ? PreviousBoundary(text, caret_) : caret_;
  const std::size_t to = direction < 0 ? caret_ : NextBoundary(text, caret_);
  if (from == to) return false;
  text.erase(from, to - from);
  caret_ = anchor_ = from;
  return true;
}

// The editing keys of one frame; true when text changed.
bool InputField::HandleKeys() {
  const bool control = Held(KeyCode::LeftControl, KeyCode::RightControl);
  const bool shift = Held(KeyCode::LeftShift, KeyCode::RightShift);
  bool changed = false;
  if (control && KeyDown(KeyCode::A)) SelectAll();
  // Without a selection the clipboard keeps its content.
  if (control && (KeyDown(KeyCode::C) || KeyDown(KeyCode::X)) && caret_ != anchor_) {
    Application::SetSystemCopyBuffer(selectedText());
    if (KeyDown(KeyCode::X)) {
      EraseSelection();
      changed = true;
    }
  }
  // Pasted text passes the same checks as typed text: ids and room codes arrive this way.
  if (control && KeyDown(KeyCode::V)) changed = Insert(Application::systemCopyBuffer()) || changed;
  // Erase stands left of the || so that it runs even when an earlier key already changed the text.
  if (KeyDown(KeyCode::Backspace)) changed = Erase(-1) || changed;
  if (KeyDown(KeyCode::Delete)) changed = Erase(+1) || changed;
  // Without Shift, an arrow collapses a selection to its near edge instead of stepping. With the
  // anchor at 1 and the caret at 4, Left goes to 1 and Right to 4, while Shift+Left moves the
  // caret one character back and keeps the anchor.
  if (KeyDown(KeyCode::LeftArrow))
    MoveCaret(shift || caret_ == anchor_ ? PreviousBoundary(text, caret_) : selBegin(), shift);
  if (KeyDown(KeyCode::RightArrow))
    MoveCaret(shift || caret_ == anchor_ ? NextBoundary(text, caret_) : selEnd(), shift);
  if (KeyDown(KeyCode::Home)) MoveCaret(0, shift);
  if (KeyDown(KeyCode::End)) MoveCaret(text.size(), shift);
  return changed;
}

void InputField::OnUiInput() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  FollowCodeChanges();
  bool changed = Insert(Input::inputString());
  changed = HandleKeys() || changed;
  // Recorded before onValueChanged, so text set by a handler counts as a change by code and sends
  // the caret to the end.
  seen_ = text;
  if (changed) onValueChanged.Invoke();
  // Comes after the edits, so onValueChanged has reported this frame's text before onEndEdit runs.
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
  // The input method's candidate window opens just below the field.
  if (focused_)
    if (RectTransform* rt = rectTransform()) {
      Vector2 screen;
      if (UiLayout::LocalToScreenPoint(*rt, {rt->rect().xMin(), rt->rect().yMin()}, screen))
        Input::SetCompositionCursorPos(screen);
    }
}

void InputField::OnUiPrepare() {
  Selectable::OnUiPrepare();
  FollowCodeChanges();
  // The const reference keeps the temporary string alive until the function ends.
  const std::string& composing = focused_ ? Input::compositionString() : std::string();
  if (Text* t = textComponent.get()) {
    t->text = text;
    // Only the displayed copy receives the composition; text itself stays as committed.
    t->text.insert(caret_, composing);
    // On for half a second, off for half a second, starting on when focus arrives.
    const double since = Time::realtimeSinceStartup() - focusedAt_;
    // Wipes what an earlier focused frame left behind.
    t->edit_ = {};
    if (focused_) {
      t->edit_.caret =
          std::fmod(since, 1.0) < 0.5 ? static_cast<int>(caret_ + composing.size()) : -1;
      // A selection after the caret sits behind the composition shown there.
      const std::size_t shift = anchor_ > caret_ ? composing.size() : 0;
      t->edit_.selectionBegin = static_cast<int>(selBegin() + shift);
      t->edit_.selectionEnd = static_cast<int>(selEnd() + shift);
      t->edit_.compositionBegin = static_cast<int>(caret_);
      t->edit_.compositionEnd = static_cast<int>(caret_ + composing.size());
    }
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty() && composing.empty());
}

}  // namespace ra
