/*
 * Static front for the InputSystem of the running engine. Queries look the system up afresh and
 * forward to it, so no input state is kept here and a missing system gives a neutral value. Name
 * overloads translate the string through Named and then join the KeyCode path, while both axis
 * calls share AxisValue.
 */
#include "platform/input/Input.h"

#include <set>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/input/InputSystem.h"

namespace ra {

namespace {

// Each unknown name is reported once, not every frame it is asked for.
void ReportOnce(const std::string& message) {
  // The set lasts as long as the process and is keyed by the whole message, so one wrong name used
  // both as a key and as an axis is reported once for each.
  static std::set<std::string> reported;
  if (reported.insert(message).second) Debug::LogError(message);
}

// An unknown name carries on as KeyCode::None. InputSystem::SetKey refuses to record None, so the
// query that follows finds nothing pressed.
KeyCode Named(std::string_view name) {
  KeyCode k = KeyCodeFromName(name);
  if (k == KeyCode::None)
    ReportOnce("Input: no key is called '" + std::string(name) +
               "'; use a KeyCode name such as \"Space\" or a letter such as \"q\"");
  return k;
}

float AxisValue(std::string_view name, bool raw) {
  const InputSystem* s = InputSystem::Current();
  // Leaving before the lookup also means an unknown axis name is not reported while there is no
  // InputSystem.
  if (!s) return 0;
  bool known = true;
  float v = s->axis(name, raw, &known);
  if (!known)
    ReportOnce("Input: the axis '" + std::string(name) +
               "' is not set up; the axes are \"Horizontal\" and \"Vertical\"");
  return v;
}

}  // namespace

bool Input::GetMouseButton(int button) {
  const InputSystem* s = InputSystem::Current();
  return s && s->button(button);
}
bool Input::GetMouseButtonDown(int button) {
  const InputSystem* s = InputSystem::Current();
  return s && s->buttonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  const InputSystem* s = InputSystem::Current();
  return s && s->buttonUp(button);
}
Vector3 Input::mousePosition() {
  const InputSystem* s = InputSystem::Current();
  return s ? Vector3(s->pointerPosition()) : Vector3{};
}
Vector2 Input::mouseScrollDelta() {
  const InputSystem* s = InputSystem::Current();
  // The wheel has a single value, which goes into y; x stays 0.
  return s ? Vector2{0, s->scroll()} : Vector2{};
}

bool Input::GetKey(KeyCode key) {
  const InputSystem* s = InputSystem::Current();
  return s && s->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
  const InputSystem* s = InputSystem::Current();
  return s && s->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  const InputSystem* s = InputSystem::Current();
  return s && s->keyUp(key);
}
bool Input::GetKey(std::string_view name) { return GetKey(Named(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(Named(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(Named(name)); }

float Input::GetAxis(std::string_view axisName) { return AxisValue(axisName, false); }
float Input::GetAxisRaw(std::string_view axisName) { return AxisValue(axisName, true); }

int Input::touchCount() {
  const InputSystem* s = InputSystem::Current();
  return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
  const InputSystem* s = InputSystem::Current();
  // Checking for a negative index first keeps the cast to size_t below from wrapping. The default
  // Touch has finger 0 and phase Began, so it looks like a real touch; compare the index with
  // touchCount() rather than inspecting the result.
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
  return s->touches()[static_cast<std::size_t>(index)];
}

const std::string& Input::inputString() {
  // The function returns a reference, so the fallback string must outlive the call.
  static const std::string empty;
  const InputSystem* s = InputSystem::Current();
  return s ? s->text() : empty;
}
const std::string& Input::compositionString() {
  static const std::string empty;
  const InputSystem* s = InputSystem::Current();
  return s ? s->composition() : empty;
}
Vector2 Input::compositionCursorPos() {
  const InputSystem* s = InputSystem::Current();
  return s ? s->compositionCursorPos : Vector2{};
}
void Input::SetCompositionCursorPos(Vector2 screen) {
  // Without an InputSystem the position is dropped, and compositionCursorPos() keeps reading zero.
  if (InputSystem* s = InputSystem::Current()) s->compositionCursorPos = screen;
}

}  // namespace ra
