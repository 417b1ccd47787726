#pragma once
// A scripted input source: tests and the autoplay bot queue input frame by frame and the
// InputSystem plays it back exactly as if a person had produced it. Events written before
// the first NextFrame() arrive at the start of the next engine frame; each NextFrame() moves
// the writing point one frame later.
//
//   InputSystem::Get().script().PointerDown({640, 360}).NextFrame().PointerMove({700, 360})
//       .NextFrame().PointerUp();

#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Vector.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"

namespace ra {

class InputScript {
 public:
  InputScript& PointerMove(Vector2 position);
  // Moves there and presses mouse button 0 (the primary pointer).
  InputScript& PointerDown(Vector2 position);
  // Releases at the last scripted pointer position, or at `position`.
  InputScript& PointerUp();
  InputScript& PointerUp(Vector2 position);
  // Press and release in the same frame.
  InputScript& Tap(Vector2 position);
  InputScript& KeyDown(KeyCode key);
  InputScript& KeyUp(KeyCode key);
  InputScript& Type(std::string text);
  // An input method's draft, as the window reports it while a character is being composed.
  InputScript& Compose(std::string draft);
  InputScript& Scroll(float notches);
  InputScript& GamepadAxisMove(GamepadAxis axis, float value);
  // Holds the gamepad's left stick at `direction` (x right, y up, each in -1..1) until the
  // next Stick call; Stick({}) lets go. It reads through Horizontal/Vertical and steers the
  // on-screen joystick like a real pad would, dead zone included (magnitudes under 0.19 are
  // rest).
  InputScript& Stick(Vector2 direction);
  InputScript& Event(InputEvent e);
  // Later events go `frames` frames later.
  InputScript& NextFrame(int frames = 1);

  // True when every scripted frame has been played.
  bool done() const { return frames_.empty(); }
  // Where the scripted pointer is now (the last position written).
  Vector2 pointer() const { return pointer_; }
  void Clear();

  // The events of the next frame, removed from the script (empty when none are due).
  std::vector<InputEvent> TakeFrame();

 private:
  std::deque<std::vector<InputEvent>> frames_;
  std::size_t cursor_ = 0;  // frame index being written
  Vector2 pointer_;
};

}  // namespace ra
