#pragma once
// The built-in autoplay bot (--autoplay): plays the single-player campaign as a person would,
// through the scripted input source only. It looks at the screen's state (which controls are
// shown, where the robots are) and answers with pointer input for the next frame:
//   - presses the play control on the menu, the next-level control after a win and the retry
//     control after a loss;
//   - while a game runs, holds the on-screen joystick towards the nearest computer robot, or
//     toward the arena's middle when the way ahead leaves the floor or meets a hazard;
//   - every few seconds lets go of the joystick and, a frame later, draws a stroke in the
//     drawing box: a press, a move every frame along one of a few shapes, a release;
//   - once per session, before its first game, visits the garage: taps the cheapest locked
//     part it can afford (among the items in view), taps it again to select it, and goes back;
//   - before every press of a result or menu control, shops as a sensible player would: buys
//     and selects the best upgrade the balance affords, again while one is affordable.
// Its random choices come from the engine's seeded random source, so a run repeats per seed.
// It is an engine system, so it runs in the headless and the windowed loop alike; it writes
// after the input of the frame has been read, so its input lands one frame later.

#include <string>
#include <string_view>

#include "app/OnlinePlay.h"
#include "game/shop/BodyShopItem.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector.h"

namespace ra {
class Engine;
class InputScript;
class Joystick;
}  // namespace ra

namespace ra::game {
class GameplayManager;
}

namespace ra::app {

class Autoplay : public EngineSystem {
 public:
  static constexpr float kStrokeEvery = 5.0f;   // seconds of fighting between strokes
  static constexpr float kAfterPress = 3.0f;    // seconds for the screen to answer a press
  static constexpr float kAfterShopTap = 0.5f;  // the same inside the garage
  static constexpr float kStickReach = 0.85f;   // joystick deflection, of the pad's radius
  static constexpr float kMaxTurn = 20.0f;      // degrees off the way the robot faces, at most
  static constexpr float kMinLean = 0.1f;       // the stick's smallest up or down part
  static constexpr int kStrokeFrames = 14;      // frames of moves in one stroke
  static constexpr float kLookAhead = 4.0f;     // m ahead the bot checks for edges and hazards
  // A flame thrower burns Damage / 10 at every physics step it touches (50 a second), a
  // blade only Damage per touch: the bot rates a flame thrower this many times its Damage.
  static constexpr int kFlameWorth = 3;
  // Online, the bot aims where the other robot will be when it gets there (at most kMaxLead
  // seconds ahead, its own speed taken as at least kMinClosingSpeed m/s), and, while its robot
  // backs off (RobotController::kStuckTime), turns away from the other robot.
  static constexpr float kMaxLead = 1.0f;
  static constexpr float kMinClosingSpeed = 5.0f;
  static constexpr float kDriveTurn = 50.0f;  // degrees, DriveOnly's turn
  static constexpr int kRematches = 2;        // online, rematches asked for before the leave

  using Online = OnlinePlay;

  // Adds the bot to `engine`; returns it.
  static Autoplay& Install(Engine& engine);
  // Online, the bot presses the room buttons instead of play, fights the other player, asks
  // for kRematches rematches, then leaves the room and ends the run.
  void PlayOnline(Online mode, std::string code = {});
  // Online, instead of fighting: from the start of the round the bot holds the joystick
  // kDriveTurn degrees right of the way the robot faces for `seconds` (a tight circle at full
  // lock, clear of the walls and of the other robot), then lets go and waits for the run to
  // end. For checking the robots' streams.
  void DriveOnly(float seconds);
  // As a player who never touches the robot: presses play, next level and retry, and nothing
  // else (no garage, no shopping, no stick, no strokes). What the levels give away for free.
  void PlayIdle() { idle_ = true; }

  void BeginFrame() override;

 private:
  enum class Hold { None, Joystick, Stroke };

  enum class ShopVisit { NotYet, Open, Bought, Selected, Done };

  // Presses and releases the first shown, usable control among the result and menu
  // controls; true when one was pressed.
  bool PressShownControl(InputScript& script);
  // The garage visit's next tap; true when one was pressed.
  bool VisitShop(InputScript& script);
  // A press at `at`, released next frame; the screen is given `answer` seconds.
  void Press(InputScript& script, Vector2 at, float answer);
  // The online bot's next control: the room buttons, the code, the rematch, the leave.
  bool PressOnlineControl(InputScript& script);
  // Presses the control at `path` when it is shown and usable.
  bool PressControl(InputScript& script, std::string_view path);
  void Steer(InputScript& script);
  void Drive(InputScript& script, const game::GameplayManager& match);
  // Where on the screen the stick is held to head `way` (radians from the arena's +z toward
  // +x), deflected kStickReach and leaning at least kMinLean.
  static Vector2 StickPoint(const Joystick& stick, float way);
  // Online: where to head, from the way to the other robot (see kMaxLead).
  Vector3 OnlineHeading(const game::GameplayManager& match, Vector3 toOther, Vector3 facing);
  void Draw(InputScript& script);
  // Lets go of whatever is held; true when that needed a release this frame, so that the
  // next press waits a frame (a release and a press in one frame are a tap).
  bool Release(InputScript& script);
  // Spends the saved balance on upgrades through the shop's saved keys (see above).
  static void Shop();
  // Point of the running stroke at t (0 to 1) of the way, for a box of that half-size.
  Vector2 StrokePoint(float t, Vector2 half) const;

  Online online_ = Online::None;
  bool idle_ = false;
  std::string code_;
  bool roomAsked_ = false;     // the room button was pressed (again after a lost server)
  bool roomLost_ = false;      // the room server went while a room was asked for or held
  bool fieldPressed_ = false;  // the join panel's code field was tapped
  bool codeTyped_ = false;     // the code was typed into it (or, creating, logged)
  int rematchesAsked_ = 0;     // rematches asked for
  int rematchesPlayed_ = 0;    // and begun
  double quitAt_ = 0;          // game time to end the run after leaving; 0 before
  float driveFor_ = 0;         // DriveOnly's seconds; 0 to fight
  double driveFrom_ = -1;      // game time the drive began; -1 before
  double stickPressedAt_ = 0;  // game time the drive last pressed the joystick
  Hold hold_ = Hold::None;
  ShopVisit shopVisit_ = ShopVisit::NotYet;
  Ref<game::BodyShopItem> shopItem_;  // the part the visit buys
  float answer_ = kAfterPress;        // seconds the last press is given
  bool pressing_ = false;             // a control was pressed last frame: release it now
  Vector2 pressedAt_;
  double nextPress_ = 0;   // game time before which no control is pressed
  double nextStroke_ = 0;  // game time of the next stroke
  int strokeStep_ = 0;     // frames into the running stroke
  int strokeShape_ = 0;    // which of the shapes StrokePoint knows
  Vector2 strokeCentre_;   // the box's centre on the screen
  Vector2 strokeFrom_, strokeTo_, strokeBend_;
};

}  // namespace ra::app
