/*
 * Drives an on-screen joystick with scripted pointer, key and gamepad input and checks what it
 * reports. The tests queue input through input(), run frames so that the UI takes it in, and then
 * check the direction, the pressed and held states or the handle's position. Steps within a test
 * share one stick and one input script, so a press or key left down carries over into the next
 * step. Where a script contains NextFrame(), an extra frame has to be run before the result is
 * read.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Joystick.h"

namespace ra {
namespace {

// The joystick's area is (100,100)-(300,300) on the screen: centre (200, 200), half size 100.
class JoystickTest : public test::UiFixture {
 protected:
  JoystickTest() {
    canvas = MakeCanvas("JoystickCanvas");
    pad = MakeElement("Joystick", canvas, {100, 100, 200, 200});
    stick = pad->AddComponent<Joystick>();
  }
  Vector2 Dir() const { return stick->direction(); }
  static void ExpectNear(Vector2 got, Vector2 want, const std::string& where) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << where;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << where;
  }

  GameObject* canvas;
  GameObject* pad;
  Joystick* stick;
};

TEST_F(JoystickTest, DirectionIsThePointersOffsetInHalfSizesClampedToTheUnitCircle) {
  ExpectNear(Dir(), {0, 0}, "at rest");
  input().PointerDown({200, 200});
  Frames(1);
  EXPECT_TRUE(stick->pressed());
  ExpectNear(Dir(), {0, 0}, "pressed at the centre");

  struct Case {
    Vector2 pointer, direction;
  };
  const float d = 0.70710678f;
  const Case cases[] = {
      {{203, 200}, {0.03f, 0}},  // small moves count at once: no drag threshold
      {{300, 200}, {1, 0}},     {{250, 250}, {0.5f, 0.5f}}, {{200, 100}, {0, -1}},
      {{500, 200}, {1, 0}},  // the drag may leave the area; the direction stays clamped
      {{300, 300}, {d, d}},     {{100, 300}, {-d, d}},
  };
  // The press at the centre is held through all the cases, so each reads its offset / 100 on the
  // same drag. (250, 250) gives (0.5, 0.5); (300, 300) would give (1, 1), whose length of 1.414 is
  // cut to 1, hence (d, d).
  for (const Case& c : cases) {
    input().PointerMove(c.pointer);
    Frames(1);
    ExpectNear(Dir(), c.direction, std::to_string(c.pointer.x) + "," + std::to_string(c.pointer.y));
    EXPECT_LE(Dir().magnitude(), 1.0f + 1e-5f);
  }
  input().PointerUp();
  Frames(1);
  EXPECT_FALSE(stick->pressed());
  ExpectNear(Dir(), {0, 0}, "released");
}

TEST_F(JoystickTest, PressOutsideTheAreaDoesNothing) {
  // The pointer goes down outside and only then moves to where a held stick would read (0.5, 0): a
  // press has to begin inside the area to count.
  input().PointerDown({600, 600}).NextFrame().PointerMove({250, 200});
  Frames(2);
  EXPECT_FALSE(stick->pressed());
  ExpectNear(Dir(), {0, 0}, "pressed elsewhere");
}

TEST_F(JoystickTest, DeadZoneReadsAsRest) {
  stick->deadZone = 0.2f;
  // 15 / 100 = 0.15 is below the dead zone of 0.2. Past it the value is not rescaled from the
  // zone's edge: 30 / 100 reads as 0.3, not as 0.125.
  input().PointerDown({215, 200});
  Frames(1);
  ExpectNear(Dir(), {0, 0}, "inside the dead zone");
  input().PointerMove({230, 200});
  Frames(1);
  ExpectNear(Dir(), {0.3f, 0}, "outside it");
}

TEST_F(JoystickTest, HiddenJoystickReadsZeroAndForgetsItsPress) {
  input().PointerDown({300, 200});
  Frames(1);
  ExpectNear(Dir(), {1, 0}, "pressed");
  // The pointer stays down from here until the PointerUp below, so showing the canvas again must
  // not revive the old press.
  canvas->SetActive(false);
  Frames(1);
  ExpectNear(Dir(), {0, 0}, "hidden");
  canvas->SetActive(true);
  Frames(1);
  EXPECT_FALSE(stick->pressed());
  ExpectNear(Dir(), {0, 0}, "shown again, still held but not pressed anew");
  input().PointerUp().NextFrame().PointerDown({200, 300});
  Frames(2);
  ExpectNear(Dir(), {0, 1}, "a new press");
}

TEST_F(JoystickTest, KeyboardAndGamepadDriveItWhenNoPointerHoldsIt) {
  struct Case {
    std::vector<KeyCode> keys;
    Vector2 stickInput;
    Vector2 direction;
  };
  const float d = 0.70710678f;
  const Case cases[] = {
      {{KeyCode::D}, {}, {1, 0}},
      {{KeyCode::LeftArrow}, {}, {-1, 0}},
      {{KeyCode::W, KeyCode::D}, {}, {d, d}},
      {{KeyCode::UpArrow, KeyCode::DownArrow}, {}, {0, 0}},
      {{}, {0, -0.6f}, {0, -0.6f}},
      {{KeyCode::S}, {0.5f, 0.5f}, {0, -1}},  // keys win over the stick
      {{}, {0.1f, 0}, {0, 0}},                // the stick's dead zone
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) input().KeyDown(k);
    // Set in every case, even to zero, so that no deflection is left over from the case before.
    input().Stick(c.stickInput);
    Frames(1);
    ExpectNear(Dir(), c.direction, std::to_string(c.keys.size()));
    // Held exactly while the keys or the pad deflect it; cancelling keys leave it at rest.
    EXPECT_EQ(stick->held(), c.direction != Vector2{}) << c.keys.size();
    // These releases are only queued here; they take effect in the next frame run, together with
    // the next case's keys.
    for (KeyCode k : c.keys) input().KeyUp(k);
  }
  // A finger on the pad takes over from the keys.
  input().KeyDown(KeyCode::D).PointerDown({200, 100});
  Frames(1);
  // D is still down and alone would read (1, 0).
  ExpectNear(Dir(), {0, -1}, "pointer over keys");
}

TEST_F(JoystickTest, HandleShowsTheDirection) {
  GameObject* h = MakeElement("Handle", pad, {0, 0, 40, 40});
  auto* handle = h->GetComponent<RectTransform>();
  // With anchors and pivot at the centre, anchoredPosition is the handle's offset from the pad's
  // centre, and zero means at rest.
  handle->anchorMin = handle->anchorMax = handle->pivot = {0.5f, 0.5f};
  handle->anchoredPosition = {};
  stick->handle = handle;
  stick->handleRange = 0.5f;
  input().PointerDown({200, 200}).PointerMove({300, 250});
  Frames(1);
  // The offset (1, 0.5) has length 1.118 and is clamped to (0.894, 0.447). The handle travels half
  // size 100 * range 0.5 = 50 units, which puts it near (244.7, 222.4) on the screen.
  EXPECT_NEAR(handle->anchoredPosition.x, 50 * 0.894427f, 1e-3f);
  EXPECT_NEAR(handle->anchoredPosition.y, 50 * 0.447214f, 1e-3f);
  // The handle is a raycast target inside the pad: pressing on it still works the stick.
  input().PointerUp().NextFrame().PointerDown({244, 222});
  Frames(2);
  EXPECT_TRUE(stick->pressed());
  input().PointerUp();
  Frames(1);
  EXPECT_EQ(handle->anchoredPosition, (Vector2{0, 0}));
}

TEST_F(JoystickTest, ScreenPointIsWhereAHeldPointerReadsADirection) {
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->scaleFactor = 1.5f;
  Frames(1);
  EXPECT_EQ(stick->ScreenPoint({}), (Vector2{300, 300}));
  input().PointerDown(stick->ScreenPoint({}));
  Frames(1);
  // None is longer than 1, since a longer one would be clamped and not read back as given. At
  // scale 1.5 the half size is 150 pixels, so (1, 0) maps to (450, 300).
  const Vector2 directions[] = {{1, 0}, {0, -1}, {0.6f, 0.8f}, {-0.3f, 0.2f}};
  for (Vector2 d : directions) {
    input().PointerMove(stick->ScreenPoint(d));
    Frames(1);
    ExpectNear(Dir(), d, std::to_string(d.x) + "," + std::to_string(d.y));
  }
}

TEST_F(JoystickTest, ScaledCanvasReadsTheSameDirection) {
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->scaleFactor = 2;  // the area is now (200,200)-(600,600) on the screen
  // The half size is now 200 pixels, so 100 pixels right of the centre reads 100 / 200 = 0.5.
  input().PointerDown({400, 400}).NextFrame().PointerMove({500, 400});
  Frames(2);
  ExpectNear(Dir(), {0.5f, 0}, "half way to the edge");
}

}  // namespace
}  // namespace ra
