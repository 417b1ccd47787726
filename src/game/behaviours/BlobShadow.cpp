#include "game/behaviours/BlobShadow.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace ra::game {

void BlobShadow::LateUpdate() {
  // A frame that draws nothing has no use for the disc. The frame's shadows bring the physics
  // world up to date once, as the first one casts: a sync per ray cost more than all of them.
  if (const RenderSystem* render = RenderSystem::Current(); render && !render->drawing()) return;
  Transform* t = transform();
  Transform* owner = t->parent();
  MeshRenderer* disc = GetComponent<MeshRenderer>();
  if (!owner || !disc) return;
  RaycastHit hit;
  const Vector3 from = owner->position();
  const bool below = RenderSystem::effectsEnabled() &&
                     Physics::Raycast(from, Vector3::down(), hit, kFadeHeight,
                                      Physics::kDefaultRaycastLayers, QuerySync::OncePerFrame) &&
                     hit.distance < kFadeHeight;
  if (below != shown_) {
    shown_ = below;
    disc->SetEnabled(below);
  }
  if (!below) return;
  const float share = hit.distance / kFadeHeight;
  t->SetPosition(hit.point + hit.normal * kLift);
  // The disc is a unit quad facing -z: it is turned to face up off the surface.
  t->SetRotation(Quaternion::FromToRotation(Vector3::back(), hit.normal));
  const float across = size * (1 + kGrowth * hit.distance);
  // The parent's scale would stretch the disc: take it out (robots and diamonds are scaled
  // evenly).
  const float parentScale = std::max(owner->lossyScale().x, 1e-4f);
  t->SetLocalScale({across / parentScale, across / parentScale, 1});
  if (Material* m = disc->material()) m->SetColor({0, 0, 0, darkness * (1 - share)});
}

}  // namespace ra::game
