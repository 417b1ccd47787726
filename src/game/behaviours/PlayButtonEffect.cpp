#include "game/behaviours/PlayButtonEffect.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"

namespace ra::game {

void PlayButtonEffect::Update() {
  Transform* t = transform();
  t->SetLocalScale(t->localScale() + Vector3(kGrowth, kGrowth, kGrowth));
  auto* image = gameObject()->GetComponent<Image>();
  if (!image) return;
  image->color.a -= kFade;
  // Half a step of slack: a hundred float subtractions of 0.01 from 1 leave 7e-7, and the ring
  // would live a 101st frame.
  if (image->color.a <= kFade / 2) Destroy(gameObject());
}

}  // namespace ra::game
