#pragma once
// A weapon set of the part catalogue (content/catalogue.json, "weapons"). Plain data.

#include "platform/content/Prefab.h"

namespace ra::game {

struct RobotWeapons {
  bool isFreeItem = false;
  float Health = 0;
  int DPS = 0;     // becomes the robot's FireRate stat
  int Damage = 0;  // health one weapon hit removes
  bool isZRotation = false;
  bool isXRotation = false;
  bool isDropableItem = false;
  bool isFlameThrower = false;   // damages continuously while touching, not per touch
  bool isRocketShooter = false;  // deals no contact damage
  bool isRotationPossible = false;
  // The shop reads the flag of the same name on the template's WeaponManager instead.
  bool isSingleWeapon = false;
  // The weapon set: "WL" and "WR" (and "WM" for a single weapon), each with its trigger first.
  Prefab weaponPrefab;
  Prefab rotationBit;
  int index = 0;  // catalogue number, 1-based
  int price = 0;
};

}  // namespace ra::game
