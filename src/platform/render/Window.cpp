/*
 * Keeps one SDL window with its OpenGL context in a single shared state and carries traffic
 * between SDL and the engine. PumpEvents drains SDL's queue: quit and window events are handled on
 * the spot, the rest goes through Translate, which turns it into engine input events for the
 * current InputSystem. Positions are converted to bottom-left pixels using the size held by
 * Screen, so that size has to be refreshed whenever the window changes. Open must succeed before
 * the other calls have any effect, and Close puts back the closed state so that Open can run
 * again.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Screen.h"

namespace ra {

namespace {

struct State {
  // Null while closed; the public methods test this pointer to tell whether there is anything to
  // act on.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::uint64_t contextId = 0;
  // Not reset by Close, so a reopened window gets a new id: the first context is 1, the next 2.
  // Objects tagged with the old id can't be mistaken for ones of the new context.
  std::uint64_t nextContextId = 1;
  bool software = false;
  std::chrono::steady_clock::time_point lastSwap;
  // Open controllers by joystick instance id, the id SDL gives on removal. Each entry owns its
  // handle until it is closed on removal or in Close.
  std::unordered_map<SDL_JoystickID, SDL_GameController*> pads;
};
State& S() {
  static State s;
  return s;
}

// Letters, digits and F-keys are mapped by offset, which relies on KeyCode keeping each of these
// runs consecutive: SDLK_c is SDLK_a + 2 and so becomes KeyCode::A + 2. Keys with no counterpart
// give None, which Translate drops.
KeyCode KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// SDL buttons 1 left, 2 middle, 3 right; the engine's 0 left, 1 right, 2 middle.
int ButtonOf(Uint8 b) {
  return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}

// Takes the drawable size in pixels, which on a high-DPI display is larger than the window size in
// points. Needs an open window.
void UpdateScreenSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(S().window, &w, &h);
  Screen::SetSize(w, h);
}

// Window coordinates (top-left origin, points) to screen pixels (bottom-left origin).
Vector2 ToScreen(int x, int y) {
  // The starting 1 and the checks below keep the division defined if SDL reports no size. With a
  // 1280x720 window drawn at 2560x1440 both scales are 2, so the point (100, 50) becomes (200,
  // 1440 - 100) = (200, 1340).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(S().window, &ww, &wh);
  const float sx = static_cast<float>(Screen::width()) / static_cast<float>(ww > 0 ? ww : 1);
  const float sy = static_cast<float>(Screen::height()) / static_cast<float>(wh > 0 ? wh : 1);
  return {static_cast<float>(x) * sx,
          static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

// Puts the input method's candidate window where the focused text field asked for it.
void FollowCompositionCursor() {
  // The last position handed to SDL, so that SDL is called only when the field's cursor has moved.
  static Vector2 placed{-1, -1};
  const Vector2 at = Input::compositionCursorPos();
  if (at == placed) return;
  placed = at;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(S().window, &ww, &wh);
  const float sx = static_cast<float>(ww) / static_cast<float>(std::max(Screen::width(), 1));
  const float sy = static_cast<float>(wh) / static_cast<float>(std::max(Screen::height(), 1));
  // The reverse of ToScreen: with the same 2560x1440 drawable in a 1280x720 window, (200, 1340)
  // goes back to (100, 50).
  SDL_Rect r{static_cast<int>(at.x * sx),
             static_cast<int>((static_cast<float>(Screen::height()) - at.y) * sy), 1, 1};
  SDL_SetTextInputRect(&r);
}

// With no current InputSystem the event is dropped, not kept for later.
void Queue(InputEvent e) {
  if (InputSystem* input = InputSystem::Current()) input->Queue(std::move(e));
}

// Turns one SDL event into at most one engine event. A break leads to the Queue call at the end; a
// return means nothing is queued, either because the event is unwanted or because it was dealt
// with here, as with controllers coming and going.
void Translate(const SDL_Event& ev) {
  InputEvent e;
  using T = InputEvent::Type;
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key makes the system send repeated key-downs; only the first one counts as a press.
      if (ev.key.repeat) return;
      e.type = ev.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
      e.key = KeyOf(ev.key.keysym.sym);
      if (e.key == KeyCode::None) return;
      break;
    case SDL_TEXTINPUT:
      e.type = T::Text;
      e.text = ev.text.text;
      break;
    case SDL_TEXTEDITING:
      e.type = T::Composition;
      e.text = ev.edit.text;
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as touches
      e.type = T::PointerMove;
      e.position = ToScreen(ev.motion.x, ev.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse clicks; without this a tap would arrive twice, as
      // pointer and as touch.
      if (ev.button.which == SDL_TOUCH_MOUSEID) return;
      e.type = ev.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
      e.button = ButtonOf(ev.button.button);
      if (e.button < 0) return;
      e.position = ToScreen(ev.button.x, ev.button.y);
      break;
    case SDL_MOUSEWHEEL:
      e.type = T::Scroll;
      e.value = ev.wheel.preciseY;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      e.type = ev.type == SDL_FINGERDOWN ? T::TouchDown
               : ev.type == SDL_FINGERUP ? T::TouchUp
                                         : T::TouchMove;
      e.finger = static_cast<int>(ev.tfinger.fingerId);
      // SDL gives finger positions as 0..1 from the top left, so they scale straight to pixels
      // with y turned over: y = 0.25 on a 720-pixel screen becomes 540.
      e.position = {ev.tfinger.x * static_cast<float>(Screen::width()),
                    (1.0f - ev.tfinger.y) * static_cast<float>(Screen::height())};
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index, while on removal it is an instance id; the map is therefore
      // keyed by the id read from the opened pad. A controller that fails to open is not stored.
      if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
        S().pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = S().pads.find(ev.cdevice.which); it != S().pads.end()) {
        SDL_GameControllerClose(it->second);
        S().pads.erase(it);
      }
      return;
    case SDL_CONTROLLERAXISMOTION: {
      const float v = static_cast<float>(ev.caxis.value) / 32767.0f;
      e.type = T::GamepadAxisMove;
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        e.axis = GamepadAxis::LeftX;
        e.value = v;
      } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        e.axis = GamepadAxis::LeftY;
        e.value = -v;  // SDL's y grows downwards
      } else {
        return;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? T::GamepadButtonDown : T::GamepadButtonUp;
      switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          e.gamepadButton = GamepadButton::DpadUp;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          e.gamepadButton = GamepadButton::DpadDown;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          e.gamepadButton = GamepadButton::DpadLeft;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          e.gamepadButton = GamepadButton::DpadRight;
          break;
        case SDL_CONTROLLER_BUTTON_A:
          e.gamepadButton = GamepadButton::South;
          break;
        default:
          return;
      }
      break;
    default:
      return;
  }
  Queue(std::move(e));
}

}  // namespace

// An already open window is kept as it is and the new settings are ignored. Each failure undoes
// the steps before it, so a later call starts from the closed state.
bool Window::Open(const WindowSettings& settings) {
  if (S().window) return true;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    Debug::LogError(std::string("Window: cannot start video (") + SDL_GetError() +
                    "); run with --headless, or under a display (xvfb-run)");
    return false;
  }
  // SDL reads these attributes when the window and context are created, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  S().window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (!S().window) {
    Debug::LogError(std::string("Window: cannot open a window (") + SDL_GetError() + ")");
    SDL_Quit();
    return false;
  }
  S().context = SDL_GL_CreateContext(S().window);
  if (!S().context) {
    Debug::LogError(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() +
                    "); update the graphics driver or run with --headless");
    SDL_DestroyWindow(S().window);
    S().window = nullptr;
    SDL_Quit();
    return false;
  }
  S().contextId = S().nextContextId++;
  // Needs the context just made current. A null answer becomes an empty name, which counts as not
  // software.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = renderer ? renderer : "";
  S().software = name.find("llvmpipe") != name.npos || name.find("softpipe") != name.npos;
  SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
  SDL_StartTextInput();
  UpdateScreenSize();
  S().lastSwap = std::chrono::steady_clock::now();
  Application::SetClipboard(
      [] {
        // SDL allocates this text, so it is copied into the string and then released with
        // SDL_free.
        char* text = SDL_GetClipboardText();
        std::string s = text ? text : "";
        SDL_free(text);
        return s;
      },
      [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
  return true;
}

// The order matters: the clipboard functions call SDL and are removed first, then controllers,
// context and window go before SDL_Quit ends the library beneath them.
void Window::Close() {
  if (!S().window) return;
  Application::SetClipboard({}, {});
  for (auto& [id, pad] : S().pads) SDL_GameControllerClose(pad);
  S().pads.clear();
  SDL_GL_DeleteContext(S().context);
  SDL_DestroyWindow(S().window);
  S().window = nullptr;
  S().context = nullptr;
  S().contextId = 0;
  SDL_Quit();
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

bool Window::isOpen() { return S().window != nullptr; }
bool Window::onScreen() {
  const char* driver = S().window ? SDL_GetCurrentVideoDriver() : nullptr;
  return driver && std::string_view(driver) != "offscreen";
}
std::uint64_t Window::contextId() { return S().contextId; }

// The software flag keeps its value after Close, so the context is checked as well.
bool Window::softwareRenderer() { return S().context && S().software; }

// A close request doesn't cut the loop short: the remaining events are still handled, and false is
// returned afterwards. It is also false when no window is open.
bool Window::PumpEvents() {
  if (!S().window) return false;
  bool open = true;
  FollowCompositionCursor();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) {
      open = false;
      continue;
    }
    if (ev.type == SDL_WINDOWEVENT) {
      switch (ev.window.event) {
        // SDL sends this for resizes by the user and by the program alike, so one case covers
        // both.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateScreenSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Application::SetFocused(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          Application::SetFocused(false);
          // Keys released while another window has focus never reach us.
          InputEvent e;
          e.type = InputEvent::Type::ReleaseAll;
          Queue(std::move(e));
          break;
        }
        case SDL_WINDOWEVENT_CLOSE:
          open = false;
          break;
        default:
          break;
      }
      continue;
    }
    Translate(ev);
  }
  return open && !Application::quitRequested();
}

void Window::Swap() {
  if (!S().window) return;
  SDL_GL_SwapWindow(S().window);
  const int fps = Application::framePace();
  auto now = std::chrono::steady_clock::now();
  if (fps > 0) {
    // At a pace of 60 a frame is due 16,666,666 ns after the last one; if only 10 ms have passed,
    // the thread sleeps for about 6.7 ms.
    const auto due = S().lastSwap + std::chrono::nanoseconds(1'000'000'000LL / fps);
    if (now < due) {
      std::this_thread::sleep_until(due);
      // Counts from the due time, not the actual waking, so a late wake-up doesn't push back later
      // frames. A frame that missed its due time keeps the real time instead, so lost time isn't
      // made up by a run of short frames.
      now = due;
    }
  }
  S().lastSwap = now;
}

void Window::SetFullscreen(bool fullscreen) {
  if (!S().window) return;
  SDL_SetWindowFullscreen(S().window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Refreshes the size at once; if the window manager makes the change later, the size event in
  // PumpEvents updates it again.
  UpdateScreenSize();
}

void Window::SetVsync(bool vsync) {
  if (S().window) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

bool Window::fullscreen() {
  return S().window && (SDL_GetWindowFlags(S().window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

}  // namespace ra
