#include "game/behaviours/PlayButtonScript.h"

#include "platform/engine/Transform.h"

namespace ra::game {

void PlayButtonScript::OnEnable() {
  StopAllCoroutines();
  StartCoroutine(Spawning());
}

void PlayButtonScript::KeepSpawningEffect() { Instantiate(PlayButtonEffect, transform()); }

Coroutine PlayButtonScript::Spawning() {
  // Ends by itself when the component is disabled.
  while (true) {
    KeepSpawningEffect();
    co_await WaitForSecondsRealtime{kInterval};
  }
}

}  // namespace ra::game
