/*
 * Plays scripted input frame by frame and checks what the static Input queries answer for the
 * pointer, touches, keys, axes and typed text. A test queues events on the script returned by
 * input(), with NextFrame marking where one frame's events end, and Frames(n) then runs the
 * engine, which plays them. Queries describe the latest frame run, so events must be queued before
 * the Frames call that is to show them. The fixture installs the input system; one test leaves it
 * out to see the idle answers, and the last one checks key names without an engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

class InputTest : public test::EngineFixture {
 protected:
  InputTest() { input(); }  // installs the input system

  // One frame's view of button 0: down and up are true just in the frame of the change, while held
  // is the state once that frame's events are applied.
  struct Pointer {
    bool down, held, up;
    Vector2 position;
  };
  static Pointer Now() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
            static_cast<Vector2>(Input::mousePosition())};
  }
  static void ExpectPointer(const Pointer& want, const std::string& where) {
    const Pointer got = Now();
    EXPECT_EQ(got.down, want.down) << where;
    EXPECT_EQ(got.held, want.held) << where;
    EXPECT_EQ(got.up, want.up) << where;
    EXPECT_EQ(got.position, want.position) << where;
  }
  // Touches are queued as raw events, so a test picks the finger ids itself.
  static InputEvent Touch(InputEvent::Type type, int finger, Vector2 at) {
    InputEvent e;
    e.type = type;
    e.finger = finger;
    e.position = at;
    return e;
  }
};

TEST_F(InputTest, PrimaryPointerPressHoldReleaseFrameByFrame) {
  input()
      .PointerDown({100, 200})
      .NextFrame()
      .PointerMove({150, 210})
      .NextFrame()
      .PointerUp()
      .NextFrame();
  // One row per frame. PointerUp gave no position, so the release and the idle frame after it keep
  // the last one, (150, 210).
  const std::vector<Pointer> frames = {
      {true, true, false, {100, 200}},
      {false, true, false, {150, 210}},
      {false, false, true, {150, 210}},
      {false, false, false, {150, 210}},
  };
  for (std::size_t i = 0; i < frames.size(); ++i) {
    Frames(1);
    ExpectPointer(frames[i], "frame " + std::to_string(i));
  }
  EXPECT_TRUE(input().done());
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreBothSeen) {
  // Press and release fall in the same frame, so both edges are reported although held is already
  // false. Comparing only the button's state from frame to frame would miss the tap.
  input().Tap({5, 6});
  Frames(1);
  ExpectPointer({true, false, true, {5, 6}}, "tap frame");
  Frames(1);
  ExpectPointer({false, false, false, {5, 6}}, "after");
}

TEST_F(InputTest, FirstTouchIsThePrimaryPointerAndASecondFingerDoesNotTakeOver) {
  using T = InputEvent::Type;
  // The ids 7 and 8 are deliberately not 0 and 1: GetTouch below takes a place in the list of
  // touches, not a finger id.
  input().Event(Touch(T::TouchDown, 7, {10, 10})).NextFrame();
  input().Event(Touch(T::TouchDown, 8, {500, 500})).Event(Touch(T::TouchMove, 7, {20, 30}));
  input().NextFrame().Event(Touch(T::TouchUp, 7, {25, 30})).NextFrame();

  Frames(1);
  ExpectPointer({true, true, false, {10, 10}}, "first finger down");
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  Frames(1);
  ExpectPointer({false, true, false, {20, 30}}, "second finger down, first moved");
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the movement since the previous frame: (20, 30) - (10, 10) = (10, 20).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 20}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  Frames(1);
  ExpectPointer({false, false, true, {25, 30}}, "first finger lifted");
  // A lifted finger stays in the list for the frame of its release, marked Ended, and leaves it in
  // the next, where the count drops to 1.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  Frames(1);
  // The second finger is still down but never became the primary pointer.
  ExpectPointer({false, false, false, {25, 30}}, "only the second finger left");
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads as a default touch";
}

TEST_F(InputTest, KeysHeldPressedAndReleasedByCodeAndByName) {
  // A second KeyDown while held is the window's key repeat: no second press.
  input().KeyDown(KeyCode::H).NextFrame().KeyDown(KeyCode::H).NextFrame().KeyUp(KeyCode::H);
  struct Step {
    bool held, down, up;
  };
  // Three frames are scripted and a fourth runs without events, to show that the release edge
  // lasts one frame. The second row is the repeat: held, but not pressed again.
  const Step steps[] = {
      {true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}};
  for (const Step& s : steps) {
    Frames(1);
    EXPECT_EQ(Input::GetKey(KeyCode::H), s.held) << Time::frameCount();
    EXPECT_EQ(Input::GetKeyDown(KeyCode::H), s.down) << Time::frameCount();
    EXPECT_EQ(Input::GetKeyUp(KeyCode::H), s.up) << Time::frameCount();
  }

  input().KeyDown(KeyCode::Space).KeyDown(KeyCode::LeftArrow);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetKey("Space"));
  // Names ignore case, as the two spellings of space show, and "left" is a short form of
  // LeftArrow.
  EXPECT_TRUE(Input::GetKey("left"));
  // H was released earlier, so a known name reads false without logging an error, unlike the
  // unknown name below.
  EXPECT_FALSE(Input::GetKey("h"));
  EXPECT_FALSE(log_.HasErrors());

  EXPECT_FALSE(Input::GetKey("no-such-key"));
  EXPECT_FALSE(Input::GetKeyDown("no-such-key"));
  EXPECT_EQ(log_.lines().size(), 1u) << "an unknown key name is reported once";
  EXPECT_TRUE(log_.Contains("no key is called 'no-such-key'"));
}

TEST_F(InputTest, RawAxesFromKeys) {
  struct Case {
    std::vector<KeyCode> keys;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{KeyCode::D}, 1, 0},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::RightArrow}, 1, 0},
      {{KeyCode::LeftArrow}, -1, 0},
      {{KeyCode::A, KeyCode::D}, 0, 0},
      {{KeyCode::W}, 0, 1},
      {{KeyCode::DownArrow}, 0, -1},
      {{KeyCode::S, KeyCode::UpArrow}, 0, 0},
      {{KeyCode::D, KeyCode::W}, 1, 1},
      {{KeyCode::A, KeyCode::LeftArrow}, -1, 0},  // two keys of one side count once
  };
  // Each case releases its keys and runs a frame before the next begins; otherwise a held key
  // would leak into the following sums.
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) input().KeyDown(k);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.keys.size();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.keys.size();
    for (KeyCode k : c.keys) input().KeyUp(k);
    Frames(1);
  }
}

TEST_F(InputTest, SmoothedAxisRampsAtThreeUnitsPerSecondAndSnapsOnReversal) {
  input().KeyDown(KeyCode::D);
  // Six frames of 1/60 s at 3 units per second give 0.3. The 30 frames after that would lead to
  // 1.8, so the value stops at 1.
  Frames(6);  // 0.1 s
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4f);
  Frames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

  input().KeyUp(KeyCode::D);
  Frames(12);  // 0.2 s back towards rest
  // 0.2 s at 3 units per second takes 0.6 off the full 1, leaving 0.4.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.4f, 1e-4f);

  // Reversing jumps to 0 first, then ramps the other way.
  input().KeyDown(KeyCode::A);
  Frames(1);
  // One frame's step is 3/60 = 0.05. Without the jump to 0 the value would only have fallen from
  // 0.4 to 0.35. The raw axis goes to -1 at once.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputTest, GamepadStickDrivesTheAxesWithADeadZone) {
  struct Case {
    Vector2 stick;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{0.5f, 0}, 0.5f, 0},
      {{0, -0.8f}, 0, -0.8f},
      {{0.1f, 0.1f}, 0, 0},  // inside the dead zone
      {{3, 0}, 1, 0},        // out-of-range values are clamped
  };
  for (const Case& c : cases) {
    input().Stick(c.stick);
    Frames(1);
    // The smoothed query must match the raw one after a single frame: a stick at 0.5 reads 0.5
    // straight away, where a key would have ramped to just 0.05.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-5f) << c.stick.x;
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-5f) << c.stick.x;
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-5f) << c.stick.y;
  }

  // A key held reads over a smaller stick deflection; the D-pad counts as the stick.
  input().Stick({0.5f, 0}).KeyDown(KeyCode::A);
  Frames(1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  InputEvent up;
  up.type = InputEvent::Type::GamepadButtonDown;
  up.gamepadButton = GamepadButton::DpadUp;
  // The key is released and the stick centred in the same frame, so only the D-pad is left to move
  // the axis.
  input().KeyUp(KeyCode::A).Stick({}).Event(up);
  Frames(1);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  EXPECT_EQ(InputSystem::Get().gamepadStick(), (Vector2{0, 1}));
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
  EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0.0f);
  // Two different queries asked for the same unknown axis, yet only one line is logged.
  EXPECT_EQ(log_.lines().size(), 1u);
  EXPECT_TRUE(log_.Contains("the axis 'Sideways' is not set up"));
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
  input().KeyDown(KeyCode::W).PointerDown({1, 1}).Stick({1, 0}).NextFrame();
  InputEvent lost;
  lost.type = InputEvent::Type::ReleaseAll;
  // Queued behind NextFrame, so the first frame shows everything held and the second shows the
  // release.
  input().Event(lost);
  Frames(1);
  ASSERT_TRUE(Input::GetKey(KeyCode::W));
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // Lost focus produces the ordinary release edges, so code waiting for a key or button to go up
  // still sees it happen.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, ScriptWrittenDuringAFrameIsPlayedNextFrameAndGapsAreKept) {
  // A bot writing from Update: what it writes now is seen at the start of the next frame.
  Frames(1);
  input().KeyDown(KeyCode::Space);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));

  // The release plays in the first frame and the new press three frames later, in the fourth.
  // After three frames the script is therefore still not done.
  input().KeyUp(KeyCode::Space).NextFrame(3).KeyDown(KeyCode::Space);
  EXPECT_FALSE(input().done());
  Frames(3);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(input().done());
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(input().done());
}

TEST_F(InputTest, TypedTextIsThisFramesOnly) {
  // Text typed by several calls within one frame is joined in order.
  input().Type("ab").Type("c").NextFrame();
  Frames(1);
  EXPECT_EQ(Input::inputString(), "abc");
  Frames(1);
  EXPECT_EQ(Input::inputString(), "");
}

TEST(InputWithoutSystem, EveryQueryReadsIdle) {
  // The plain TEST avoids the fixture, whose constructor would install the input system.
  Engine engine;  // no input system installed
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), Vector3{});
}

TEST(KeyCodeNames, RoundTripAndShortNames) {
  // Walks the enumerators by number up to Count, so two keys sharing one name fail here: the name
  // can lead back to only one of them.
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
    const auto key = static_cast<KeyCode>(k);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  EXPECT_EQ(KeyCodeFromName("enter"), KeyCode::Return);
  EXPECT_EQ(KeyCodeFromName("Q"), KeyCode::Q);
  EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyCodeFromName("leftarrow"), KeyCode::LeftArrow);
  EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
}

}  // namespace
}  // namespace ra
