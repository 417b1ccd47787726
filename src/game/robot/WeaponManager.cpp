/*
 * Plays the weapon swing on request and turns the spinning parts every frame, whether or not a
 * swing is running. The flag `hiting` links the calls: Hit sets it and ignores repeats until
 * StopHit or AllowHittingAgain clears it.
 */
#include "game/robot/WeaponManager.h"

#include "platform/animation/Animator.h"

namespace ra::game {

void WeaponManager::Start() {
  leftWeapon = transform()->Find("WL");
  RightWeapon = transform()->Find("WR");
  if (Animator* animator = GetComponent<Animator>()) animator->StopPlayback();
}

void WeaponManager::Update() {
  for (const auto& bit : rotationBits)
    if (GameObject* g = bit.get()) g->transform()->Rotate(axis, rotationSpeed, Space::Self);
}

void WeaponManager::Hit() {
  if (hiting) return;
  hiting = true;
  if (Animator* animator = GetComponent<Animator>()) animator->Play("hit");
}

void WeaponManager::StopHit() {
  hiting = false;
  if (Animator* animator = GetComponent<Animator>()) animator->StopPlayback();
}

void WeaponManager::AllowHittingAgain() { hiting = false; }

// Start must have found the weapons first. Each side is handled alone, so a missing weapon or
// mount skips only that side.
void WeaponManager::SetWeapon(Transform* leftPos, Transform* rightPos) {
  if (Transform* left = leftWeapon.get(); left && leftPos) left->SetPosition(leftPos->position());
  if (Transform* right = RightWeapon.get(); right && rightPos)
    right->SetPosition(rightPos->position());
}

}  // namespace ra::game
