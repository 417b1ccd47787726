/*
 * Keeps a queue of frames, each a list of events, which InputSystem::BeginFrame drains one frame
 * at a time. The writers fill in an InputEvent and hand it to Event, which appends it to the frame
 * at cursor_. NextFrame moves cursor_ later and TakeFrame pulls it back as the front frame leaves,
 * so writing and playback can be interleaved.
 */
#include "platform/input/InputScript.h"

#include <utility>

namespace ra {

// Frames skipped by NextFrame are created only here, as empty lists that play as waiting. After
// NextFrame(3) on a new script, an event goes into index 3 behind three empty frames.
InputScript& InputScript::Event(InputEvent e) {
  while (frames_.size() <= cursor_) frames_.emplace_back();
  frames_[cursor_].push_back(std::move(e));
  return *this;
}

InputScript& InputScript::PointerMove(Vector2 position) {
  pointer_ = position;
  InputEvent e;
  e.type = InputEvent::Type::PointerMove;
  e.position = position;
  return Event(std::move(e));
}

InputScript& InputScript::PointerDown(Vector2 position) {
  // The move comes first in the same frame, and it also records the position that PointerUp() will
  // release at.
  PointerMove(position);
  InputEvent e;
  e.type = InputEvent::Type::PointerDown;
  e.position = position;
  return Event(std::move(e));
}

InputScript& InputScript::PointerUp() { return PointerUp(pointer_); }

InputScript& InputScript::PointerUp(Vector2 position) {
  if (!(position == pointer_)) PointerMove(position);
  InputEvent e;
  e.type = InputEvent::Type::PointerUp;
  e.position = position;
  return Event(std::move(e));
}

InputScript& InputScript::Tap(Vector2 position) { return PointerDown(position).PointerUp(); }

InputScript& InputScript::KeyDown(KeyCode key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  return Event(std::move(e));
}

InputScript& InputScript::KeyUp(KeyCode key) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.key = key;
  return Event(std::move(e));
}

InputScript& InputScript::Compose(std::string draft) {
  InputEvent e;
  e.type = InputEvent::Type::Composition;
  e.text = std::move(draft);
  return Event(std::move(e));
}

InputScript& InputScript::Type(std::string text) {
  InputEvent e;
  e.type = InputEvent::Type::Text;
  e.text = std::move(text);
  return Event(std::move(e));
}

InputScript& InputScript::Scroll(float notches) {
  InputEvent e;
  e.type = InputEvent::Type::Scroll;
  e.value = notches;
  return Event(std::move(e));
}

InputScript& InputScript::GamepadAxisMove(GamepadAxis axis, float value) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadAxisMove;
  e.axis = axis;
  e.value = value;
  return Event(std::move(e));
}

InputScript& InputScript::Stick(Vector2 direction) {
  // Both axes are sent even when one is 0, so each call fully replaces the previous direction.
  return GamepadAxisMove(GamepadAxis::LeftX, direction.x)
      .GamepadAxisMove(GamepadAxis::LeftY, direction.y);
}

InputScript& InputScript::NextFrame(int frames) {
  // Zero and negative counts are ignored; the writing point cannot go back.
  if (frames > 0) cursor_ += static_cast<std::size_t>(frames);
  return *this;
}

// pointer_ is kept, so a later PointerUp() still releases at the last written position.
void InputScript::Clear() {
  frames_.clear();
  cursor_ = 0;
}

std::vector<InputEvent> InputScript::TakeFrame() {
  if (frames_.empty()) {
    // Playback has caught up, so any pause requested with no event after it is forgotten and the
    // next event plays on the next frame.
    cursor_ = 0;
    return {};
  }
  std::vector<InputEvent> out = std::move(frames_.front());
  frames_.pop_front();
  // cursor_ counts from the front of the queue, so it drops by one to stay on the same frame. At 0
  // the frame being written has just been played, and later events go to the next one.
  if (cursor_ > 0) --cursor_;
  return out;
}

}  // namespace ra
