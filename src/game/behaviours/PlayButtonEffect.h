#pragma once
// PlayButtonEffect: one ring behind the play button. Every frame (not scaled by time) it grows
// by 0.005 in each axis and its image loses 0.01 of alpha; at alpha 0 it destroys itself, so a
// ring that starts opaque lives 100 frames and ends half as large again.

#include "platform/engine/Behaviour.h"

namespace ra::game {

class PlayButtonEffect : public Behaviour {
 public:
  static constexpr float kGrowth = 1.0f / 200;  // local scale per frame, each axis
  static constexpr float kFade = 0.01f;         // alpha per frame

  void Update() override;
};

}  // namespace ra::game
