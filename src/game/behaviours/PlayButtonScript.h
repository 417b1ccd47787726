#pragma once
// PlayButtonScript: on the play button. While it is enabled it adds a ring (a copy of the
// PlayButtonEffect template) under the button every 0.25 seconds of real time, so the rings
// keep pulsing while the game is paused or slowed. Enabling it again restarts the rhythm
// without doubling it.

#include "platform/content/Prefab.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"

namespace ra::game {

class PlayButtonScript : public Behaviour {
 public:
  static constexpr float kInterval = 0.25f;  // seconds of real time between rings

  Prefab PlayButtonEffect;  // the ring template

  void OnEnable() override;
  // One ring at once.
  void KeepSpawningEffect();

 private:
  Coroutine Spawning();
};

}  // namespace ra::game
