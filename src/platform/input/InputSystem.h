#pragma once
// The engine system behind Input: at the start of every frame it applies the events queued
// since the previous frame (from the window and from the scripted source, in that order) and
// keeps the resulting state for the whole frame.

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Vector.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyCode.h"

namespace ra {

class Engine;

class InputSystem : public EngineSystem {
 public:
  // The running engine's input system, or null when it has none.
  static InputSystem* Current();
  // Like Current, for callers that cannot work without one (the scripted source's users).
  static InputSystem& Get();
  // Adds an input system to `engine` unless it has one; returns it.
  static InputSystem& Install(Engine& engine);

  // Queues an event for the next frame (the window's event pump calls this).
  void Queue(InputEvent e) { pending_.push_back(std::move(e)); }
  InputScript& script() { return script_; }

  void BeginFrame() override;

  // --- this frame's state ----------------------------------------------------------------
  bool key(KeyCode k) const { return held_.test(Index(k)); }
  bool keyDown(KeyCode k) const { return down_.test(Index(k)); }
  bool keyUp(KeyCode k) const { return up_.test(Index(k)); }
  bool button(int b) const;
  bool buttonDown(int b) const;
  bool buttonUp(int b) const;
  // The mouse, or the primary finger while it touches; where it was last seen after.
  Vector2 pointerPosition() const { return mouse_; }
  float scroll() const { return scroll_; }
  const std::string& text() const { return text_; }
  const std::string& composition() const { return composition_; }
  Vector2 compositionCursorPos;  // screen pixels, set by the focused text field
  const std::vector<Touch>& touches() const { return touches_; }
  // Smoothed (raw = false) or raw value of a named axis; false in `known` for an unknown name.
  float axis(std::string_view name, bool raw, bool* known = nullptr) const;
  // WASD and the arrow keys as a direction with each component in -1..1, magnitude at most 1.
  Vector2 keyboardStick() const;
  // The gamepad's left stick with a radial dead zone, magnitude at most 1 (D-pad included).
  Vector2 gamepadStick() const;

 private:
  static constexpr int kButtons = 3;
  static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
  void Apply(const InputEvent& e);
  void SetKey(KeyCode k, bool held);
  void SetButton(int b, bool held);
  void ReleaseAll();
  void UpdateAxes(float dt);

  std::vector<InputEvent> pending_;
  InputScript script_;

  std::bitset<static_cast<std::size_t>(KeyCode::Count)> held_, down_, up_;
  bool buttonHeld_[kButtons] = {}, buttonDown_[kButtons] = {}, buttonUp_[kButtons] = {};
  Vector2 mouse_;  // the primary pointer's position (mouse or primary finger)
  float scroll_ = 0;
  std::string text_;
  std::string composition_;
  std::vector<Touch> touches_;
  int primaryFinger_ = -1;  // fingerId of the primary touch, -1 for none
  bool primaryBegan_ = false, primaryEnded_ = false;
  float gamepadAxes_[static_cast<int>(GamepadAxis::Count)] = {};
  bool gamepadButtons_[static_cast<int>(GamepadButton::Count)] = {};
  float smoothed_[2] = {};  // Horizontal, Vertical
};

}  // namespace ra
