#pragma once
// Game code's view of the input of the current frame: the primary pointer, keys, named axes
// and touches. Everything reads the state the engine's InputSystem latched at the start of
// the frame, so a value never changes between two calls in one frame. Without an InputSystem
// (tests of game logic alone) every query reads as idle.
//
// The primary pointer is mouse button 0 or, on a touch screen, the first finger down; button
// 0's queries and mousePosition() follow that finger while it touches. Positions are screen
// pixels from the bottom-left corner.
//
// Named axes: "Horizontal" (A/D, Left/Right, gamepad left stick x, D-pad) and "Vertical"
// (S/W, Down/Up, stick y, D-pad). GetAxis moves keyboard input towards its target at 3 units
// per second and back to 0 at the same rate, jumping to 0 first when the direction reverses;
// a gamepad stick counts as it is. GetAxisRaw is -1, 0 or 1 for keys and the stick's value.

#include <string>
#include <string_view>

#include "platform/engine/Vector.h"
#include "platform/input/KeyCode.h"

namespace ra {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // 0 = primary (left) button, 1 = right, 2 = middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // z is always 0.
  static Vector3 mousePosition();
  // Wheel notches this frame; y positive when turned away from the player.
  static Vector2 mouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // By name, as KeyCodeFromName reads it ("q", "space"). An unknown name logs an error once
  // and reads as not pressed.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);

  // An unknown axis name logs an error once and reads 0.
  static float GetAxis(std::string_view axisName);
  static float GetAxisRaw(std::string_view axisName);

  // Fingers on the screen this frame, those lifted this frame included (phase Ended).
  static int touchCount();
  // index in 0..touchCount()-1; out of range gives a default Touch.
  static Touch GetTouch(int index);

  // Text typed this frame (UTF-8), for text fields.
  static const std::string& inputString();
  // What an input method is composing and has not committed yet (UTF-8; empty: nothing). It
  // stays from frame to frame until the method commits it (as inputString) or drops it.
  static const std::string& compositionString();
  // Where the input method's candidate window should open: a screen point just below the
  // focused text field. The window follows it at its next event pump.
  static Vector2 compositionCursorPos();
  static void SetCompositionCursorPos(Vector2 screen);
};

}  // namespace ra
