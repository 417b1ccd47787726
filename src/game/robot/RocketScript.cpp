/*
 * Schedules its own removal on waking, then moves one unit each frame, whatever the frame rate.
 */
#include "game/robot/RocketScript.h"

#include "platform/engine/Engine.h"

namespace ra::game {

void RocketScript::Awake() { Destroy(gameObject(), kLifetimeSeconds); }

void RocketScript::Update() {
  Transform* t = transform();
  t->SetPosition(t->position() + t->forward());
}

}  // namespace ra::game
