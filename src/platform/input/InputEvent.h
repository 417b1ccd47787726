#pragma once
// One raw input happening, as the window (SDL) or a script reports it. Events queue up between
// frames and are applied in order at the start of the next frame, so a press and a release
// that both arrive within one frame are both seen in that frame.
//
// Positions are screen pixels with the origin at the bottom-left corner, y up.

#include <cstdint>
#include <string>

#include "platform/engine/Vector.h"
#include "platform/input/KeyCode.h"

namespace ra {

// Gamepad sticks and buttons the game reads (SDL game controller layout).
enum class GamepadAxis { LeftX, LeftY, Count };
enum class GamepadButton { DpadUp, DpadDown, DpadLeft, DpadRight, South, Count };

struct InputEvent {
  enum class Type {
    KeyDown,
    KeyUp,
    PointerMove,  // the mouse moved to `position`
    PointerDown,  // mouse `button` went down at `position`
    PointerUp,    // mouse `button` went up at `position`
    Scroll,       // wheel turned by `value` notches (positive: away from the player)
    Text,         // `text` typed (UTF-8); ends any composition
    Composition,  // an input method's unfinished `text` (UTF-8; empty: it was dropped)
    TouchDown,    // finger `finger` touched at `position`
    TouchMove,
    TouchUp,
    GamepadAxisMove,    // `axis` moved to `value` in -1..1 (sticks: +y is up)
    GamepadButtonDown,  // `gamepadButton`
    GamepadButtonUp,
    ReleaseAll,  // focus lost: every key, button and touch lets go
  };

  Type type = Type::PointerMove;
  KeyCode key = KeyCode::None;
  int button = 0;
  int finger = 0;
  GamepadAxis axis = GamepadAxis::LeftX;
  GamepadButton gamepadButton = GamepadButton::South;
  Vector2 position;
  float value = 0;
  std::string text;
};

}  // namespace ra
