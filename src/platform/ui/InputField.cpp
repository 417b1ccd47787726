#include "platform/ui/InputField.h"

#include <cmath>
#include <cstdint>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace ra {

namespace {

// Decodes the code point at s[i]; its byte length, or 0 for a malformed sequence (overlong
// forms, surrogates and values past U+10FFFF included).
std::size_t DecodeUtf8(const std::string& s, std::size_t i, std::uint32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  std::size_t n = 0;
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
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool IsAsciiDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(std::uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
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
  if (!IsInteractable() || focused_) return;
  focused_ = true;
  focusedAt_ = Time::realtimeSinceStartup();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  focused_ = false;
}

bool InputField::Append(const std::string& typed) {
  bool changed = false;
  std::size_t count = CodePoints(text);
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
    if (contentType == InputContentType::IntegerNumber &&
        !(IsAsciiDigit(cp) || (cp == '-' && text.empty())))
      continue;
    if (contentType == InputContentType::Alphanumeric && !IsAsciiDigit(cp) && !IsAsciiLetter(cp))
      continue;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    text += one;
    ++count;
    changed = true;
  }
  return changed;
}

void InputField::OnUiInput() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  bool changed = Append(Input::inputString());
  // Pasted text passes the same checks as typed text: ids and room codes arrive this way.
  const bool control = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
  if (control && Input::GetKeyDown(KeyCode::V))
    changed = Append(Application::systemCopyBuffer()) || changed;
  if (Input::GetKeyDown(KeyCode::Backspace) && !text.empty()) {
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
    changed = true;
  }
  if (changed) onValueChanged.Invoke();
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape))
    DeactivateInputField();
}

void InputField::OnUiPrepare() {
  Selectable::OnUiPrepare();
  if (Text* t = textComponent.get()) {
    t->text = text;
    // On for half a second, off for half a second, starting on when focus arrives.
    const double since = Time::realtimeSinceStartup() - focusedAt_;
    t->caret_ = focused_ && std::fmod(since, 1.0) < 0.5;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text.empty());
}

}  // namespace ra
