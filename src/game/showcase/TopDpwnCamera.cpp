/*
 * Eases a camera towards an offset from its target and turns it while a key is held.
 */
#include "game/showcase/TopDpwnCamera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace ra::game {

void TopDpwnCamera::FixedUpdate() {
  const Transform* target = cam_target.get();
  if (!target) return;
  const float dt = Time::fixedDeltaTime();
  Transform* t = transform();
  // The share is capped at 1 so the camera can't overshoot: smooth 5 over 0.02 s covers a tenth of
  // the gap.
  t->SetPosition(Vector3::Lerp(t->position(), target->position() + cam_offset,
                               Mathf::Clamp(smooth * dt, 0.0f, 1.0f)));
  if (Input::GetKey("q")) t->Rotate({0, rotSpeed * dt, 0});
  if (Input::GetKey("e")) t->Rotate({0, -rotSpeed * dt, 0});
}

}  // namespace ra::game
