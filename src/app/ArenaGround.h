#pragma once
// What the autoplay bot and its recorder see of an arena from above: the floor, the walls and
// the hazards (kill-zone volumes above the floor, such as lava pads) as rectangles on the
// ground (x, z), from their box colliders. Arenas are never rotated, so the rectangles are
// exact.

#include <vector>

#include "platform/engine/Vector.h"

namespace ra {
class GameObject;
}

namespace ra::app {

struct GroundRect {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool Contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
  bool Contains(Vector3 p) const { return Contains(p.x, p.z); }
};

struct ArenaGround {
  GroundRect floor;                 // the arena's first child
  std::vector<GroundRect> walls;    // objects tagged "wall", grown by `wallReach`
  std::vector<GroundRect> hazards;  // "destroyer" volumes that reach above the floor
  // Reads `arena`; an arena without a floor collider gives an empty floor.
  static ArenaGround Of(GameObject* arena, float wallReach);
  // On the floor and in no hazard.
  bool Safe(Vector3 p) const;
};

}  // namespace ra::app
