#pragma once
// A body of the part catalogue (content/catalogue.json, "bodies"). Plain data: the shop reads
// and shows it, robot assembly builds from it. Prices are in diamonds.

#include "platform/content/Prefab.h"

namespace ra::game {

struct RobotBody {
  int index = 0;  // catalogue number, 1-based: the record at list position n - 1 has index n
  int BodyHealth = 0;
  int BodyMass = 0;
  int ThrowBackForce = 0;  // push strength and ram damage this robot deals on collisions
  int price = 0;
  bool isNitrousBuiltIn = false;
  bool isWeaponBuiltIn = false;
  bool isNitrousAllowed = false;  // the template carries the nitro mounts "NL" and "NR"
  bool isWeaponAllowed = false;
  bool isDroppableItem = false;
  bool isFreeItem = false;
  bool isSingleWeaponAllowed = false;
  // Meshes, colliders and the mounts "FL", "FR", "BL", "BR", "WL", "WR", "COM", "indicator".
  Prefab BodyReference;
};

}  // namespace ra::game
