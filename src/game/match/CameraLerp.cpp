/*
 * Moves the match camera once a frame in Update, where three flags pick the running move and one
 * progress value, TotalTime, serves them all. The public calls only set flags, and the end of the
 * follow move starts the game. The resulting OnGameStarted event comes back to TakeFollowView,
 * which then finds isFollowing set and returns.
 */
#include "game/match/CameraLerp.h"

#include <algorithm>

#include "game/match/GameplayManager.h"
#include "game/robot/RobotController.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/RenderSystem.h"

namespace ra::game {

void CameraLerp::MakerToStage() {
  MakerToStagePosition = true;
  StageToFollowPosition = false;
  StageToMakerPosition = false;
  // The glide takes 1 s of the 2 s delay, so it has ended and put TotalTime back to 0 before the
  // follow move begins.
  Invoke(&CameraLerp::StageToFollow, kStageToFollowDelay);
}

void CameraLerp::StageToFollow() {
  MakerToStagePosition = false;
  StageToFollowPosition = true;
  StageToMakerPosition = false;
}

void CameraLerp::StageToMaker() {
  MakerToStagePosition = false;
  StageToFollowPosition = false;
  StageToMakerPosition = true;
}

void CameraLerp::OnEnable() {
  GameplayManager::OnGameStarted.Add(this, &CameraLerp::TakeFollowView);
  OnDamageApplied.Add(this, &CameraLerp::Hit);
}

void CameraLerp::OnDisable() {
  GameplayManager::OnGameStarted.Remove(this, &CameraLerp::TakeFollowView);
  OnDamageApplied.Remove(this, &CameraLerp::Hit);
}

void CameraLerp::Hit(const RobotController& target, DamageSource source, int amount) {
  // The health test also keeps the share test below meaningful: at 0 health the threshold would be
  // 0 and any hit would pass.
  if (!RenderSystem::effectsEnabled() || target.myStats.myHealth <= 0) return;
  const bool players =
      target.myType == RobotControllerType::PLAYER ||
      (target.myType == RobotControllerType::CPU && source == DamageSource::Weapon);
  // With myHealth 200 a hit of 20 shakes and one of 19 does not. A new big hit restarts the full
  // time instead of adding to it.
  if (players &&
      static_cast<float>(amount) >= kBigHitShare * static_cast<float>(target.myStats.myHealth))
    shakeLeft_ = kShakeSeconds;
}

void CameraLerp::TakeFollowView() {
  // A single-player game starts at the end of the follow move, already following. An online
  // round starts from the menu: left in the maker view, the follow step would carry the low,
  // level maker view over the arena, showing sky with the fight along the bottom edge.
  if (isFollowing) return;
  MakerToStagePosition = StageToFollowPosition = StageToMakerPosition = false;
  // A call still pending from MakerToStage would start the follow move in mid-game and, at its
  // end, call StartGame again.
  CancelInvoke(&CameraLerp::StageToFollow);
  cameIn = false;
  TotalTime = 0;
  transform()->SetPosition(FollowPosition);
  transform()->SetRotation(Quaternion::Euler(FollowRotation));
  offset = FollowPosition - TargetPosition();
  isFollowing = true;
}

Vector3 CameraLerp::TargetPosition() const {
  // Without a target the offset is the camera's own position, so following leaves it where it
  // stands.
  return playerTransform ? playerTransform->position() : Vector3::zero();
}

void CameraLerp::Start() {
  MakerToStagePosition = StageToFollowPosition = StageToMakerPosition = false;
  isFollowing = false;
  offset = transform()->position() - TargetPosition();
  StageToMakerPosition = true;  // the opening move
}

bool CameraLerp::Glide(Vector3 from, Vector3 to) {
  const float t = Mathf::Clamp01(TotalTime);
  transform()->SetPosition(from + (to - from) * t);
  if (playerTransform) transform()->LookAt(playerTransform.get());
  TotalTime += Time::deltaTime();
  if (TotalTime < 1) return false;
  TotalTime = 0;
  return true;
}

void CameraLerp::Update() {
  if (MakerToStagePosition && Glide(MakerPosition, StagePosition)) MakerToStagePosition = false;

  if (StageToFollowPosition) {
    // The starting rotation is taken once per move; reading it every frame would blend from an
    // already turned camera.
    if (!cameIn) {
      cameIn = true;
      comingInRotaiton = transform()->rotation();
    }
    const float t = Mathf::Clamp01(TotalTime);
    transform()->SetPosition(StagePosition + (FollowPosition - StagePosition) * t);
    transform()->SetRotation(
        Quaternion::Lerp(comingInRotaiton, Quaternion::Euler(FollowRotation), t));
    TotalTime += kFollowMoveSpeed * Time::deltaTime();
    if (TotalTime >= 1) {
      offset = transform()->position() - TargetPosition();
      // Set before StartGame, whose event would otherwise make TakeFollowView place the camera a
      // second time.
      isFollowing = true;
      cameIn = false;
      TotalTime = 0;
      if (GameplayManager::instance) GameplayManager::instance->StartGame();
      StageToFollowPosition = false;
    }
  }

  if (StageToMakerPosition && Glide(StagePosition, MakerPosition)) StageToMakerPosition = false;

  // Comes after the moves, so while a game runs this position wins over theirs.
  if (GameplayManager::instance && GameplayManager::instance->isGameStarted()) {
    Vector3 shake;
    if (shakeLeft_ > 0) {
      // The reach shrinks with the time left: at 0.125 s it is 0.18 * 0.125 / 0.25 = 0.09 m. The
      // shake is never stored in offset, so no drift remains.
      const float reach = kShakeMetres * shakeLeft_ / kShakeSeconds;
      RandomStream& random = Random::effects();
      shake = {random.Range(-reach, reach), random.Range(-reach, reach), 0};
      shakeLeft_ = std::max(0.0f, shakeLeft_ - Time::deltaTime());
    }
    transform()->SetPosition(TargetPosition() + offset + shake);
  }
}

}  // namespace ra::game
