#pragma once
// The built-in autoplay bot (--autoplay): plays the single-player campaign as a person would,
// through the scripted input source only. It looks at the screen's state (which controls are
// shown, where the robots are) and answers with pointer input for the next frame:
//   - presses the play control on the menu, the next-level control after a win and the retry
//     control after a loss;
//   - while a game runs, holds the on-screen joystick towards the nearest computer robot;
//   - every few seconds lets go of the joystick and draws a stroke in the drawing box.
// It is an engine system, so it runs in the headless and the windowed loop alike; it writes
// after the input of the frame has been read, so its input lands one frame later.

#include <string_view>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Vector.h"

namespace ra {
class Engine;
class InputScript;
class RectTransform;
}  // namespace ra

namespace ra::app {

class Autoplay : public EngineSystem {
 public:
  static constexpr float kStrokeEvery = 5.0f;  // seconds of fighting between strokes
  static constexpr float kAfterPress = 3.0f;   // seconds for the screen to answer a press
  static constexpr float kStickReach = 0.85f;  // joystick deflection, of the pad's radius
  static constexpr float kMaxTurn = 20.0f;     // degrees off the way the robot faces, at most
  static constexpr float kMinLean = 0.1f;      // the stick's smallest up or down part

  // Adds the bot to `engine`; returns it.
  static Autoplay& Install(Engine& engine);

  void BeginFrame() override;

 private:
  enum class Hold { None, Joystick, Stroke };

  // Presses and releases the first shown, usable control among the result and menu
  // controls; true when one was pressed.
  bool PressShownControl(InputScript& script);
  void Steer(InputScript& script);
  void Draw(InputScript& script);
  void Release(InputScript& script);

  Hold hold_ = Hold::None;
  bool pressing_ = false;  // a control was pressed last frame: release it now
  Vector2 pressedAt_;
  double nextPress_ = 0;   // game time before which no control is pressed
  double nextStroke_ = 0;  // game time of the next stroke
  int strokeStep_ = 0;     // frames into the running stroke
  Vector2 strokeFrom_, strokeTo_, strokeBend_;
};

// The centre and half-size of a UI element on the screen, in pixels; false when it has no
// canvas to be seen through.
bool ScreenRect(const RectTransform& rt, Vector2& centre, Vector2& half);

}  // namespace ra::app
