#pragma once
// WeaponManager: sits on the root of a weapon set. It swings the weapons with the animator's
// "hit" state while its robot attacks and keeps the set's spinning parts turning.
//
// A swing is not restarted while one runs (`hiting`); the "hit" clip ends with an event calling
// AllowHittingAgain, so a robot that stays in reach swings again on its next attack.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace ra::game {

class WeaponManager : public Behaviour {
 public:
  bool isSingleWeapon = false;  // one middle weapon "WM" instead of "WL" and "WR" (shop display)
  Ref<Transform> leftWeapon, RightWeapon;  // found at start: children "WL" and "WR"
  Ref<Transform> middleWeapon;
  bool isRotationBitsPresent = false;
  bool isHammerType = false;
  bool ApplyForceOnHammer = false;
  bool isFlameThrower = false;
  bool isRocketShooter = false;
  std::vector<Ref<GameObject>> rotationBits;  // parts that spin all the time
  float rotationSpeed = 1;                    // degrees per frame, not scaled by time
  Vector3 axis{1, 0, 0};                      // spin axis in each part's own space
  Vector3 IdleRotation;

  void Hit();
  void StopHit();
  void AllowHittingAgain();
  // Moves the left and right weapons to the world positions of the two mounts.
  void SetWeapon(Transform* leftPos, Transform* rightPos);

  bool hitting() const { return hiting; }

  void Start() override;
  void Update() override;

 private:
  bool hiting = false;
};

}  // namespace ra::game
