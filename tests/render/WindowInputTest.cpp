/*
 * Feeds hand-made SDL events through the window's event pump and checks what Input reports
 * afterwards. Each test fills in an event, queues it with Post, then calls Deliver, which pumps
 * the queue and runs one frame. Down and up states last a single frame, so the checks must follow
 * the Deliver they belong to.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Window.h"
#include "platform/ui/Joystick.h"
#include "render/WindowFixture.h"

namespace ra {
namespace {

// What the window's event pump makes of SDL's events, on the real window: each test posts
// SDL events as the system would, pumps them into the input system and runs a frame.
class WindowInputTest : public test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that call, so it is checked here
    // before the window is used.
    if (IsSkipped() || HasFatalFailure()) return;
    Window::PumpEvents();  // whatever the display sent before the test
    Frames(1);
  }
  // SDL copies the event into its queue, so a local is enough. SDL_PushEvent returns 1 when
  // queued, 0 when filtered out and a negative value on error.
  static void Post(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Deliver() {
    ASSERT_TRUE(Window::PumpEvents());
    Frames(1);
  }
  // Only the keycode and repeat flag are filled in; the scancode stays zero, so the pump has to go
  // by the keycode.
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
  }
  static SDL_Event PadButton(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
  }
};

TEST_F(WindowInputTest, KeysAndTheirRepeats) {
  Post(Key(SDL_KEYDOWN, SDLK_d));
  Deliver();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  Post(Key(SDL_KEYDOWN, SDLK_d, true));  // the system's key repeat
  Post(Key(SDL_KEYDOWN, SDLK_UP));
  Deliver();
  // D is still held and got another SDL_KEYDOWN, but one marked as a repeat must not count as a
  // new press.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
  EXPECT_TRUE(Input::GetKey(KeyCode::UpArrow));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
  Post(Key(SDL_KEYUP, SDLK_d));
  Post(Key(SDL_KEYUP, SDLK_UP));
  Deliver();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(WindowInputTest, MouseAndFingersInScreenPixelsFromTheBottomLeft) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 10;
  down.button.y = 20;  // window y grows downwards
  Post(down);
  Deliver();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The y axis is flipped: 240 - 20 = 220.
  EXPECT_EQ(Input::mousePosition(), (Vector3{10, kHeight - 20, 0}));
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  Post(up);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // Only the precise field is set and the whole-number y stays 0, so the 2 read below can only
  // come from preciseY.
  wheel.wheel.preciseY = 2;
  Post(wheel);
  Deliver();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mouseScrollDelta().y, 2.0f);

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  // The id is deliberately not 0: the first finger down is the pointer, whatever its id.
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Post(finger);
  Deliver();
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger is the primary pointer";
  // SDL gives finger positions as 0..1 from the top left, so (0.5, 0.25) becomes x = 160 and y =
  // 0.75 * 240 = 180.
  EXPECT_EQ(Input::mousePosition(), (Vector3{kWidth * 0.5f, kHeight * 0.75f, 0}));
  finger.type = SDL_FINGERUP;
  Post(finger);
  Deliver();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowInputTest, TypedText) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The last two bytes are one UTF-8 character, which must arrive whole.
  std::strcpy(text.text.text, "h\xC3\xA9");
  Post(text);
  Deliver();
  EXPECT_EQ(Input::inputString(), "h\xC3\xA9");
}

TEST_F(WindowInputTest, GameControllerStickAndDpadDriveTheAxesAndTheJoystick) {
  Joystick* stick = GameObject::Create("Joystick")->AddComponent<Joystick>();
  Post(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  Post(Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767));  // pushed down
  Deliver();
  // Both axes at full give (1, -1), of length 1.414, which is scaled back to length 1: 0.7071
  // each. SDL's stick y grows downwards, hence the minus sign.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.70710678f, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.70710678f, 1e-4f);
  EXPECT_NEAR(stick->direction().x, 0.70710678f, 1e-4f);
  EXPECT_NEAR(stick->direction().y, -0.70710678f, 1e-4f);

  // The stick is centred first so that the d-pad alone accounts for the direction checked next.
  Post(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
  Post(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0));
  Post(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  Deliver();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_EQ(stick->direction(), (Vector2{-1, 0}));
  Post(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  Deliver();
  EXPECT_EQ(stick->direction(), (Vector2{0, 0}));
}

TEST_F(WindowInputTest, LosingFocusLetsGoOfHeldKeys) {
  Post(Key(SDL_KEYDOWN, SDLK_SPACE));
  Deliver();
  ASSERT_TRUE(Input::GetKey(KeyCode::Space));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Post(lost);
  Deliver();
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  // No SDL_KEYUP was posted: the focus event itself has to release the key, and the game sees it
  // as an ordinary release.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  lost.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;  // as the later tests expect
  Post(lost);
  Deliver();
}

}  // namespace
}  // namespace ra
