/*
 * Flattens an arena's object tree into rectangles on the x/z plane, then tests points against
 * them. Of takes the floor from the arena's first child, and Collect walks the whole tree for
 * walls and hazards, using the floor's height to choose the hazards.
 */
#include "app/ArenaGround.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace ra::app {

namespace {

// World bounds of a box collider on an unrotated object; false without one. `top` is its
// highest point.
bool BoundsOf(GameObject* g, float grow, GroundRect& out, float& top) {
  BoxCollider* box = g ? g->GetComponent<BoxCollider>() : nullptr;
  if (!box) return false;
  const Vector3 scale = g->transform()->lossyScale();
  const Vector3 c = g->transform()->TransformPoint(box->center());
  const Vector3 half = Vector3::Scale(box->size(), scale) * 0.5f;
  // A box 4 wide at scale 2 has a half width of 4; with `grow` 0.5 it reaches 4.5 to each side.
  // fabs keeps the minimum below the maximum under a negative scale.
  const float hx = std::fabs(half.x) + grow, hz = std::fabs(half.z) + grow;
  out = {c.x - hx, c.x + hx, c.z - hz, c.z + hz};
  top = c.y + std::fabs(half.y);
  return true;
}

void Collect(Transform* t, int destroyer, float floorTop, float wallReach, ArenaGround& ground) {
  GameObject* g = t->gameObject();
  GroundRect r;
  float top = 0;
  if (g->CompareTag("wall") && BoundsOf(g, wallReach, r, top)) ground.walls.push_back(r);
  // A box whose top is level with the floor or below it is left out.
  if (g->layer == destroyer && BoundsOf(g, 0, r, top) && top > floorTop)
    ground.hazards.push_back(r);
  for (Transform* child : t->children()) Collect(child, destroyer, floorTop, wallReach, ground);
}

}  // namespace

ArenaGround ArenaGround::Of(GameObject* arena, float wallReach) {
  ArenaGround ground;
  if (!arena) return ground;
  float floorTop = 0;
  if (arena->transform()->childCount() > 0)
    BoundsOf(arena->transform()->GetChild(0)->gameObject(), 0, ground.floor, floorTop);
  Collect(arena->transform(), LayerMask::NameToLayer("destroyer"), floorTop, wallReach, ground);
  return ground;
}

// Walls are not consulted, so a point inside a wall's rectangle can still pass.
bool ArenaGround::Safe(Vector3 p) const {
  return floor.Contains(p) && std::none_of(hazards.begin(), hazards.end(),
                                           [p](const GroundRect& h) { return h.Contains(p); });
}

}  // namespace ra::app
