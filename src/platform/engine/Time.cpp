/*
 * Passes each clock query through to the current Engine and keeps no time of its own, so an Engine
 * must be current before any call.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace ra {

float Time::deltaTime() { return Engine::Current().deltaTime(); }
float Time::unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
float Time::fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
// The running clocks are narrowed to float here, so their resolution coarsens as they grow; the
// scheduler compares the engine's own values instead.
float Time::time() { return static_cast<float>(Engine::Current().gameTime()); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().unscaledTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().realTime()); }
float Time::fixedTime() { return static_cast<float>(Engine::Current().fixedTime()); }
int Time::frameCount() { return Engine::Current().frameCount(); }
float Time::timeScale() { return Engine::Current().timeScale(); }
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }

}  // namespace ra
