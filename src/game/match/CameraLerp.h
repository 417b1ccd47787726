#pragma once
// CameraLerp: the match camera's moves between three fixed views, then following the target.
//
//   opening: stage view -> maker view (1 s)
//   MakerToStage(): maker view -> stage view (1 s); 2 s after the call StageToFollow()
//   StageToFollow(): stage view -> follow view (1/3 s), then GameplayManager::StartGame()
//   while a game runs: camera = target + the offset it had when the follow move ended
//   a game started without the follow move (an online round begins from the menu, where the
//   camera rests in the maker view): the camera takes the follow view at once
//
// Moves advance by frame time. Each frame places the camera with the progress reached before
// that frame's time is added, so a move's last frame stops just short of its end, and a move
// started while another runs begins at the progress already reached.

#include "game/robot/Damage.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"

namespace ra::game {

class CameraLerp : public Behaviour {
 public:
  static constexpr float kStageToFollowDelay = 2.0f;  // seconds after MakerToStage
  static constexpr float kFollowMoveSpeed = 3.0f;     // the follow move takes 1/3 s
  // A big hit in the player's fight (one that costs a robot kBigHitShare of its full health or
  // more, taken by the player's robot or dealt by its weapons) shakes the following camera for
  // kShakeSeconds by up to kShakeMetres, fading out; with effects off, never.
  static constexpr float kBigHitShare = 0.1f;
  static constexpr float kShakeSeconds = 0.25f;
  static constexpr float kShakeMetres = 0.18f;

  // --- scene settings ------------------------------------------------------------------------
  Vector3 MakerPosition;
  Vector3 StagePosition;
  Vector3 FollowPosition;
  Vector3 FollowRotation;  // Euler angles, degrees
  // Looked at during the maker and stage moves, followed during a game.
  Ref<Transform> playerTransform;

  // --- state ---------------------------------------------------------------------------------
  bool MakerToStagePosition = false;
  bool StageToFollowPosition = false;
  bool StageToMakerPosition = false;
  float TotalTime = 0;  // progress of the running move, 0..1
  Vector3 offset;       // camera minus target while following
  bool cameIn = false;  // the follow move has taken its starting rotation
  Quaternion comingInRotaiton;
  bool isFollowing = false;

  void MakerToStage();
  void StageToFollow();
  void StageToMaker();
  // Handler of GameplayManager::OnGameStarted: the follow view, unless already following.
  void TakeFollowView();
  // Seconds of shake left.
  float shaking() const { return shakeLeft_; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  // The maker/stage glide from `from` to `to`, looking at the target; true when it ended.
  bool Glide(Vector3 from, Vector3 to);
  Vector3 TargetPosition() const;
  void Hit(const RobotController& target, DamageSource source, int amount);

  float shakeLeft_ = 0;
};

}  // namespace ra::game
