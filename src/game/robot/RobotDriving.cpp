// RobotController, the physics step: developer keys, holding still, driving and steering.

#include <cmath>

#include "game/robot/RobotController.h"
#include "game/robot/WheelNetworkSync.h"
#include "game/seams/MatchSeam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/network/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Joystick.h"

namespace ra::game {

namespace {

// A heading difference in degrees, wrapped into -180..180 and clamped to the steering range.
float SteerToward(float heading, float yaw, float maxAngle) {
  float d = heading - yaw;
  if (d > 180)
    d -= 360;
  else if (d < -180)
    d += 360;
  return Mathf::Clamp(d, -maxAngle, maxAngle);
}

}  // namespace

void RobotController::FixedUpdate() {
  if (myType == RobotControllerType::PLAYER) {
    if (Input::GetKey(KeyCode::H)) SetHealth(Health() + kDeveloperHealthStep);
    if (Input::GetKey(KeyCode::J)) SetHealth(Health() - kDeveloperHealthStep);
  }

  if (stageCleared || MatchSeam::IsLevelFailed()) {
    HoldStill(true);
    return;
  }
  HoldStill(false);
  if (isDestroyed) return;
  if (transform()->position().y < kLostBelow) {
    EnterKillZone();
    return;
  }
  if (!MatchSeam::IsGameStarted()) return;
  const float dt = Time::fixedDeltaTime();

  switch (myType) {
    case RobotControllerType::CPU: {
      GameObject* player = MatchSeam::Player();
      // A player's robot that is gone counts as out of reach.
      if (player && Vector3::Distance(transform()->position(), player->transform()->position()) <
                        kAttackRange)
        Attack();
      else
        StopAttack();
      DriveAxles(TorqueOrBackOff(maxMotorTorque, dt));
      ApplySteer();
      break;
    }
    case RobotControllerType::PLAYER: {
      // A finger on the on-screen stick drives only while the stick leans up or down at all.
      // The keys and a gamepad stand in for the stick on a desktop, but a player pressing only
      // D (robots start facing along x) expects to drive that way: from them any heading
      // drives.
      Joystick* stick = myJoyStick.get();
      const Vector2 s = stick ? stick->direction() : Vector2::zero();
      const bool byFinger = stick && stick->pressed();
      const bool drive = s.y != 0 || (!byFinger && s != Vector2::zero());
      if (s != Vector2::zero()) takenControls_ = true;
      CheckPlayerAttacks();
      DriveAxles(TorqueOrBackOff(drive ? maxMotorTorque : 0.0f, dt));
      ApplySteer();
      break;
    }
    case RobotControllerType::OTHERPLAYER:
      break;  // moved by the network
  }
  if (myType != RobotControllerType::OTHERPLAYER) RightIfOnBack(dt);

  // The visible wheels follow their colliders.
  for (const Ref<GameObject>* wheel :
       {&myParts.wheelFL, &myParts.wheelFR, &myParts.wheelBL, &myParts.wheelBR})
    ApplyLocalPositionToVisuals(Wheel(*wheel));

  FollowShoulders();
}

void RobotController::Update() {
  // As in the physics step: a held, waiting or destroyed robot does not move.
  if (held_ || !MatchSeam::IsGameStarted() || isDestroyed) return;
  if (!Input::GetKeyDown(KeyCode::Space)) return;
  Debug::Log("Applying backwards force ");
  // Applied at the next physics step, like every force a script adds.
  if (Rigidbody* body = myBody.get()) body->AddForce(transform()->forward() * -kBackwardsForce);
}

void RobotController::HoldStill(bool hold) {
  Rigidbody* body = myBody.get();
  if (!body || hold == held_) return;
  held_ = hold;
  body->SetVelocity(Vector3::zero());
  body->SetAngularVelocity(Vector3::zero());
  body->SetIsKinematic(hold);
}

void RobotController::RightIfOnBack(float dt) {
  Rigidbody* body = myBody.get();
  if (!body) return;
  const Vector3 up = transform()->up();
  if (up.y >= 0) {
    onBackFor_ = 0;
    return;
  }
  onBackFor_ += dt;
  if (onBackFor_ < kRightingDelay) return;
  onBackFor_ = 0;
  // Roll about the axis that turns the robot's up toward the sky; flat on its back any
  // horizontal axis does, and its own forward keeps the roll sideways.
  Vector3 axis = Vector3::Cross(up, Vector3::up());
  axis = axis.sqrMagnitude() > 1e-4f ? axis.normalized() : transform()->forward();
  body->SetVelocity(body->velocity() + Vector3(0, kRightingHop, 0));
  body->SetAngularVelocity(axis * kRightingSpin);
}

float RobotController::TorqueOrBackOff(float wanted, float dt) {
  reversing_ = false;
  const Vector3 at = transform()->position();
  if (wanted <= 0) {  // not driving: nothing to be stuck at
    stuckFor_ = backingOff_ = 0;
    stuckFrom_ = at;
    return wanted;
  }
  // Headway is the way made over the whole spell, not the speed: a robot bouncing off the one
  // it pins, or rocking on the spot, is often faster than kStuckSpeed for a moment.
  const float headway = Vector3::Distance(at, stuckFrom_);
  if (backingOff_ > 0) {
    backingOff_ -= dt;
    if (backingOff_ <= 0) {
      // Blocked behind as well (a robot pinned between a rail and the one that pins it): the
      // next try comes sooner, so that its tries and the other robot's back-offs, which
      // repeat as often, do not keep missing each other.
      stuckFor_ = headway < kStuckSpeed * kBackOffTime ? kStuckTime / 2 : 0.0f;
      stuckFrom_ = at;
    }
    reversing_ = true;
    return -maxMotorTorque;
  }
  stuckFor_ += dt;
  if (headway >= kStuckSpeed * kStuckTime) {
    stuckFor_ = 0;
    stuckFrom_ = at;
  }
  if (stuckFor_ < kStuckTime) return wanted;
  backingOff_ = kBackOffTime - dt;
  stuckFrom_ = at;
  reversing_ = true;
  return -maxMotorTorque;
}

void RobotController::FollowShoulders() {
  Transform* left = leftShoulder.get();
  Transform* right = RightShoulder.get();
  if (!left || !right) return;
  shoulderTurn_ = shoulderTurn_ + movementInAxis;
  const Quaternion own = transform()->rotation();
  Transform* mountL = shoulderMountL.get();
  Transform* mountR = shoulderMountR.get();
  if (mountL) left->SetPosition(mountL->position() + own * Vector3(0, kShoulderRise, 0));
  if (mountR) right->SetPosition(mountR->position() + own * Vector3(0, kShoulderRise, 0));
  left->SetRotation(own * Quaternion::Euler(shoulderTurn_));
  right->SetRotation(own * Quaternion::Euler(-shoulderTurn_));
}

void RobotController::CheckPlayerAttacks() {
  // The weapons swing while any live enemy is in reach, once the player has taken the stick in
  // this game: a robot that fought by itself won the first levels for a player who never
  // touched anything. The list can name robots that are gone (a multiplayer start destroys
  // them without emptying it) or destroyed (deactivated).
  if (!takenControls_) return;
  const Vector3 own = transform()->position();
  bool inReach = false;
  for (const Ref<GameObject>& enemy : MatchSeam::Computers()) {
    GameObject* g = enemy.get();
    if (!g || !g->activeInHierarchy()) continue;
    if (Vector3::Distance(g->transform()->position(), own) < kAttackRange) inReach = true;
  }
  if (inReach)
    Attack();
  else
    StopAttack();
}

void RobotController::DriveAxles(float torque) {
  for (const AxleInfo& axle : myParts.axleInfos) {
    if (!axle.motor) continue;
    if (WheelCollider* left = axle.leftWheel.get()) left->motorTorque = torque;
    if (WheelCollider* right = axle.rightWheel.get()) right->motorTorque = torque;
  }
  for (const AxleInfo& axle : myParts.axleInfos) {
    ApplyLocalPositionToVisuals(axle.leftWheel.get());
    ApplyLocalPositionToVisuals(axle.rightWheel.get());
  }
}

void RobotController::ApplySteer() {
  if (myType == RobotControllerType::PLAYER)
    SteerWithJoystick();
  else
    SteerTowardTarget();
}

void RobotController::SteerTowardTarget() {
  Transform* target = otherPlayer.get();
  if (!target) return;
  Vector3 own = transform()->position();
  Vector3 to = target->position();
  float dz = own.z - to.z;
  float dx = own.x - to.x;
  // The yaw that faces the target (yaw 0 faces +z, yaw 90 faces +x).
  float heading = 360 - (std::atan2(dz, dx) * Mathf::Rad2Deg + 90);
  const float d = SteerToward(heading, transform()->eulerAngles().y, maxSteeringAngle);
  setSteerAngle(reversing_ ? -d : d);
}

void RobotController::SteerWithJoystick() {
  // Only while a finger is on the screen, or the keys or a gamepad work the stick (a desktop
  // player has no finger down); otherwise the wheels keep their last angle.
  Joystick* stick = myJoyStick.get();
  if (!Input::GetMouseButton(0) && !(stick && stick->held())) return;
  Vector2 s = stick ? stick->direction() : Vector2::zero();
  // A finger down with the stick at rest (drawing in the box) has no heading: atan2(0, 0)
  // would steer toward +x. The wheels keep their last angle instead.
  if (s.x == 0 && s.y == 0) return;
  // The stick's heading as a yaw: up 360 (+z), right 90 (+x).
  float a = std::atan2(s.y, s.x) * Mathf::Rad2Deg;
  if (a < 0) a += 360;
  a = 450 - a;
  if (a > 360) a -= 360;
  float d = SteerToward(a, transform()->eulerAngles().y, maxSteeringAngle);
  if (reversing_) d = -d;  // backing off: the nose swings toward the heading
  if (Transform* indicator = myParts.indicator.get())
    indicator->SetRotation(Quaternion::Euler(0, a + 90, 0));

  bool single = MatchSeam::IsSinglePlayer();
  NetworkView* own_view = single ? nullptr : OwnView();
  if (single || own_view) setSteerAngle(d);
  // The copy in the other game steers its front wheels to what these carry, so they carry the
  // angle the wheels were just given. (The angle of the stick's point in the robot's own space,
  // which the streams carried before, mixed the stick's up with the world's height and the
  // robot's distance from the arena's middle: the copy's wheels pointed anywhere.)
  if (!single && own_view)
    for (const Ref<GameObject>* wheel : {&myParts.wheelFL, &myParts.wheelFR})
      if (GameObject* g = wheel->get())
        if (auto* sync = g->GetComponent<WheelNetworkSync>()) sync->angle = d;
}

void RobotController::setSteerAngle(float angle) {
  if (WheelCollider* fl = Wheel(myParts.wheelFL)) fl->steerAngle = angle;
  if (WheelCollider* fr = Wheel(myParts.wheelFR)) fr->steerAngle = angle;
}

void RobotController::ApplyLocalPositionToVisuals(WheelCollider* collider) {
  if (!collider || collider->transform()->childCount() == 0) return;
  Vector3 position;
  Quaternion rotation;
  collider->GetWorldPose(position, rotation);
  Transform* visual = collider->transform()->GetChild(0);
  visual->SetPosition(position);
  visual->SetRotation(rotation);
}

void RobotController::StageClear() {
  stageCleared = true;
  HoldStill(true);
}

void RobotController::StageStarted() {
  stageCleared = false;
  stuckFor_ = backingOff_ = 0;
  HoldStill(false);
}

}  // namespace ra::game
