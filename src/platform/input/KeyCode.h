#pragma once
// Keyboard keys the game and its tools read. Names follow the engine vocabulary game code
// expects (KeyCode::H, KeyCode::Space, KeyCode::LeftArrow); KeyCodeFromName also takes the
// short lower-case names ("h", "space", "left", "left shift") that key fields in content and
// Input::GetKey("q") use.

#include <string>
#include <string_view>

namespace ra {

enum class KeyCode {
  None = 0,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  UpArrow,
  DownArrow,
  RightArrow,
  LeftArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// KeyCode::None for an unknown name. Accepts the enumerator name ("LeftArrow") or the short
// name ("left"), in any letter case.
KeyCode KeyCodeFromName(std::string_view name);
// The enumerator name, e.g. "LeftArrow".
std::string KeyCodeName(KeyCode key);

}  // namespace ra
