#pragma once
// FullscreenKey: F11 switches fullscreen in every scene, through the player's saved setting
// (PlayerSettings::ToggleFullscreen), so the key and the settings panel's switch are one
// setting and the next start opens as the player left it. Boot installs it after the input
// system: engine systems begin their frames in the order they were added, and the key is read
// from the frame's input state.

#include "platform/engine/EngineSystem.h"

namespace ra::game {

class FullscreenKey : public EngineSystem {
 public:
  void BeginFrame() override;
};

}  // namespace ra::game
