/*
 * Flips the saved fullscreen setting once per F11 press, not while it is held.
 */
#include "game/shell/FullscreenKey.h"

#include "game/shell/PlayerSettings.h"
#include "platform/input/Input.h"

namespace ra::game {

void FullscreenKey::BeginFrame() {
  if (Input::GetKeyDown(KeyCode::F11)) PlayerSettings::ToggleFullscreen();
}

}  // namespace ra::game
