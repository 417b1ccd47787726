/*
 * Turns queued events into the state that game code reads during a frame. BeginFrame clears the
 * one-frame flags, applies the window's events and then the script's, and finally advances the
 * smoothed axes. Held keys, buttons, touches and gamepad values persist between frames, while down
 * and up flags last for one. The first finger down doubles as mouse button 0, tracked apart from
 * the real button and merged when queried.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"

namespace ra {

namespace {

// Keyboard smoothing of the named axes, in units per second.
constexpr float kSensitivity = 3.0f;
constexpr float kGravity = 3.0f;
// Stick values inside this radius read as rest: pads rarely centre exactly.
constexpr float kStickDeadZone = 0.19f;

struct AxisKeys {
  const char* name;
  KeyCode negative[2];
  KeyCode positive[2];
};
constexpr AxisKeys kAxes[2] = {
    {"Horizontal", {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}},
    {"Vertical", {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}},
};

// -1, 0 or 1 from an axis' two key pairs.
float KeyTarget(const InputSystem& s, const AxisKeys& a) {
  // Either key of a pair is enough and both count once, so A with LeftArrow is -1; opposite
  // directions held together cancel to 0.
  float v = 0;
  if (s.key(a.negative[0]) || s.key(a.negative[1])) v -= 1;
  if (s.key(a.positive[0]) || s.key(a.positive[1])) v += 1;
  return v;
}

int AxisIndex(std::string_view name) {
  for (int i = 0; i < 2; ++i)
    if (name == kAxes[i].name) return i;
  // Names must match exactly, letter case included.
  return -1;
}

}  // namespace

InputSystem* InputSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().GetSystem<InputSystem>() : nullptr;
}

InputSystem& InputSystem::Get() {
  InputSystem* s = Current();
  // The assert disappears in NDEBUG builds, so an installed InputSystem is a precondition; code
  // that may run without one uses Current().
  assert(s && "no InputSystem in the running engine: call InputSystem::Install(engine) first");
  return *s;
}

InputSystem& InputSystem::Install(Engine& engine) {
  // A repeated call returns the existing system, with its state and queued script untouched.
  if (auto* s = engine.GetSystem<InputSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<InputSystem>());
}

void InputSystem::BeginFrame() {
  // These flags describe a single frame and must be cleared before new events set them. held_,
  // buttonHeld_, mouse_ and composition_ are left alone because they last until an event changes
  // them.
  down_.reset();
  up_.reset();
  for (int b = 0; b < kButtons; ++b) buttonDown_[b] = buttonUp_[b] = false;
  scroll_ = 0;
  text_.clear();
  primaryBegan_ = primaryEnded_ = false;
  // Fingers lifted last frame are gone; the others stand still until they move again.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }

  std::vector<InputEvent> events;
  // The swap empties pending_ before anything is applied, so no event is played twice.
  events.swap(pending_);
  for (const InputEvent& e : events) Apply(e);
  // Script events follow the window's, so where both set the same value, such as the pointer
  // position, the script's wins.
  for (const InputEvent& e : script_.TakeFrame()) Apply(e);

  // Runs after the events so that a key pressed this frame already moves its axis. Unscaled time
  // keeps the smoothing independent of the game's time scale.
  UpdateAxes(Time::unscaledDeltaTime());
}

// Records the held state and the matching edge. A press and release within one frame leaves held_
// false but sets both down_ and up_, so neither is lost.
void InputSystem::SetKey(KeyCode k, bool held) {
  if (k == KeyCode::None || k == KeyCode::Count) return;
  const std::size_t i = Index(k);
  if (held_.test(i) == held) return;  // key repeat and duplicate releases change nothing
  held_.set(i, held);
  (held ? down_ : up_).set(i);
}

void InputSystem::SetButton(int b, bool held) {
  // A repeated press, or a release of a button that is not held, sets no flag.
  if (b < 0 || b >= kButtons || buttonHeld_[b] == held) return;
  buttonHeld_[b] = held;
  (held ? buttonDown_ : buttonUp_)[b] = true;
}

void InputSystem::ReleaseAll() {
  // Going through SetKey rather than clearing held_ gives each held key its up edge, so game code
  // sees the release.
  for (std::size_t i = 0; i < held_.size(); ++i)
    if (held_.test(i)) SetKey(static_cast<KeyCode>(i), false);
  for (int b = 0; b < kButtons; ++b) SetButton(b, false);
  // Canceled touches stay listed for the rest of this frame and are erased by the next BeginFrame.
  for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
  // Must come before primaryFinger_ is reset, or button 0 would get no up flag for a finger that
  // was touching.
  if (primaryFinger_ >= 0) primaryEnded_ = true;
  primaryFinger_ = -1;
  for (float& a : gamepadAxes_) a = 0;
  for (bool& b : gamepadButtons_) b = false;
}

void InputSystem::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown:
      SetKey(e.key, true);
      break;
    case T::KeyUp:
      SetKey(e.key, false);
      break;
    case T::PointerMove:
      mouse_ = e.position;
      break;
    case T::PointerDown:
      mouse_ = e.position;
      SetButton(e.button, true);
      break;
    case T::PointerUp:
      mouse_ = e.position;
      SetButton(e.button, false);
      break;
    case T::Scroll:
      // Added up, since several wheel events can arrive in one frame. Text is appended for the
      // same reason, while a composition event replaces the previous draft.
      scroll_ += e.value;
      break;
    case T::Text:
      text_ += e.text;
      composition_.clear();
      break;
    case T::Composition:
      composition_ = e.text;
      break;
    case T::TouchDown: {
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.fingerId == e.finger; });
      // A finger id still listed, such as one lifted earlier in this frame, reuses its entry, so
      // an id never appears twice. The iterator is taken from insert because growing the vector
      // invalidates the old one.
      if (it == touches_.end()) it = touches_.insert(touches_.end(), Touch{e.finger});
      it->position = e.position;
      it->phase = TouchPhase::Began;
      // -1 means no primary finger, so ids must not be negative. When the primary lifts, fingers
      // already down do not take over; the next TouchDown does.
      if (primaryFinger_ < 0) {
        primaryFinger_ = e.finger;
        primaryBegan_ = true;
        mouse_ = e.position;
      }
      break;
    }
    case T::TouchMove:
    case T::TouchUp: {
      auto it = std::find_if(touches_.begin(), touches_.end(),
                             [&](const Touch& t) { return t.fingerId == e.finger; });
      if (it == touches_.end()) break;  // a finger that went down before we were watching
      // Must run before position is overwritten. Several moves in a frame add up: x going 10, 13,
      // 18 gives 3 + 5 = 8.
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      // A move leaves Began in place so the start of a touch is still visible that frame. A lift
      // replaces it, so a touch that starts and ends within one frame shows only Ended, though
      // primaryBegan_ still reports the press.
      if (e.type == T::TouchUp) {
        it->phase = TouchPhase::Ended;
      } else if (it->phase != TouchPhase::Began) {
        it->phase = TouchPhase::Moved;
      }
      if (e.finger == primaryFinger_) {
        mouse_ = e.position;
        if (e.type == T::TouchUp) {
          primaryEnded_ = true;
          primaryFinger_ = -1;
        }
      }
      break;
    }
    case T::GamepadAxisMove:
      gamepadAxes_[static_cast<int>(e.axis)] = Mathf::Clamp(e.value, -1.0f, 1.0f);
      break;
    case T::GamepadButtonDown:
      gamepadButtons_[static_cast<int>(e.gamepadButton)] = true;
      break;
    case T::GamepadButtonUp:
      gamepadButtons_[static_cast<int>(e.gamepadButton)] = false;
      break;
    case T::ReleaseAll:
      ReleaseAll();
      break;
  }
}

bool InputSystem::button(int b) const {
  if (b < 0 || b >= kButtons) return false;
  // A touching primary finger holds button 0 without changing buttonHeld_, so mouse and finger
  // cannot release each other.
  return buttonHeld_[b] || (b == 0 && primaryFinger_ >= 0);
}

bool InputSystem::buttonDown(int b) const {
  if (b < 0 || b >= kButtons) return false;
  return buttonDown_[b] || (b == 0 && primaryBegan_);
}

bool InputSystem::buttonUp(int b) const {
  if (b < 0 || b >= kButtons) return false;
  return buttonUp_[b] || (b == 0 && primaryEnded_);
}

Vector2 InputSystem::keyboardStick() const {
  // Limits diagonals to length 1: D and W together give about {0.71, 0.71}, not {1, 1}.
  return Vector2::ClampMagnitude({KeyTarget(*this, kAxes[0]), KeyTarget(*this, kAxes[1])}, 1.0f);
}

Vector2 InputSystem::gamepadStick() const {
  Vector2 s{gamepadAxes_[0], gamepadAxes_[1]};
  // The dead zone is a circle over both axes: {0.15, 0.15} has length 0.21 and passes, though each
  // part alone would not. Values beyond it are not rescaled. The D-pad is added afterwards, so
  // this test does not affect it.
  if (s.magnitude() < kStickDeadZone) s = {};
  auto pad = [&](GamepadButton b) { return gamepadButtons_[static_cast<int>(b)] ? 1.0f : 0.0f; };
  s.x += pad(GamepadButton::DpadRight) - pad(GamepadButton::DpadLeft);
  s.y += pad(GamepadButton::DpadUp) - pad(GamepadButton::DpadDown);
  // Stick and D-pad pushed the same way add up to as much as 2, so the sum is cut back to length
  // 1.
  return Vector2::ClampMagnitude(s, 1.0f);
}

// At 3 units per second a held key takes a third of a second to go from 0 to 1; a frame of 0.02 s
// moves it by 0.06.
void InputSystem::UpdateAxes(float dt) {
  for (int i = 0; i < 2; ++i) {
    const float target = KeyTarget(*this, kAxes[i]);
    float& v = smoothed_[i];
    if (target != 0) {
      // With v at 1 and the opposite key now held, a 0.02 s frame goes straight to -0.06 instead
      // of first sliding down through 0.
      if (v != 0 && Mathf::Sign(v) != Mathf::Sign(target)) v = 0;  // snap on reversal
      v = Mathf::MoveTowards(v, target, kSensitivity * dt);
    } else {
      v = Mathf::MoveTowards(v, 0, kGravity * dt);
    }
  }
}

float InputSystem::axis(std::string_view name, bool raw, bool* known) const {
  const int i = AxisIndex(name);
  if (known) *known = i >= 0;
  if (i < 0) return 0;
  // raw affects only the keyboard part; the gamepad value is never smoothed.
  const float keys = raw ? KeyTarget(*this, kAxes[i]) : smoothed_[i];
  const Vector2 stick = gamepadStick();
  const float pad = i == 0 ? stick.x : stick.y;
  // The stronger source wins and keys win ties. They are not added, so keys at -1 with the pad at
  // 0.5 give -1, and using both cannot exceed the range of one.
  return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

}  // namespace ra
