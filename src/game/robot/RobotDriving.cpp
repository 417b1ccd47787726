// RobotController, the physics step: developer keys, holding still, driving and steering.

#include <cmath>

#include "game/robot/RobotController.h"
#include "game/robot/WheelNetworkSync.h"
#include "game/seams/MatchSeam.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mathf.h"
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
  Rigidbody* body = myBody.get();
  if (myType == RobotControllerType::PLAYER) {
    if (Input::GetKey(KeyCode::H)) SetHealth(Health() + kDeveloperHealthStep);
    if (Input::GetKey(KeyCode::J)) SetHealth(Health() - kDeveloperHealthStep);
  }

  if (stageCleared || MatchSeam::IsLevelFailed()) {
    if (body) {
      body->SetVelocity(Vector3::zero());
      body->SetAngularVelocity(Vector3::zero());
    }
    return;
  }
  if (!MatchSeam::IsGameStarted() || isDestroyed) return;

  switch (myType) {
    case RobotControllerType::CPU: {
      GameObject* player = MatchSeam::Player();
      // A player's robot that is gone counts as out of reach.
      if (player && Vector3::Distance(transform()->position(), player->transform()->position()) <
                        kAttackRange)
        Attack();
      else
        StopAttack();
      DriveAxles(maxMotorTorque);
      ApplySteer();
      break;
    }
    case RobotControllerType::PLAYER: {
      CheckPlayerAttacks();
      Joystick* stick = myJoyStick.get();
      float vertical = stick ? stick->direction().y : 0.0f;
      DriveAxles(vertical != 0 ? maxMotorTorque : 0.0f);
      ApplySteer();
      break;
    }
    case RobotControllerType::OTHERPLAYER:
      break;  // moved by the network
  }

  // The visible wheels follow their colliders.
  for (const Ref<GameObject>* wheel :
       {&myParts.wheelFL, &myParts.wheelFR, &myParts.wheelBL, &myParts.wheelBR})
    ApplyLocalPositionToVisuals(Wheel(*wheel));

  if (Transform* left = leftShoulder.get()) {
    if (Transform* right = RightShoulder.get()) {
      left->Rotate(movementInAxis);
      right->Rotate(-movementInAxis);
    }
  }

  if (Input::GetKeyDown(KeyCode::Space)) {
    Debug::Log("Applying backwards force ");
    if (body) body->AddForce(transform()->forward() * -kBackwardsForce);
  }
}

void RobotController::CheckPlayerAttacks() {
  // The list can name robots a multiplayer start destroyed without emptying it: pass over
  // those. Each entry's call overrides the previous one's, so the last live entry's stands.
  for (const Ref<GameObject>& enemy : MatchSeam::Computers()) {
    GameObject* g = enemy.get();
    if (!g) continue;
    if (Vector3::Distance(g->transform()->position(), transform()->position()) < kAttackRange)
      Attack();
    else
      StopAttack();
  }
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
  setSteerAngle(SteerToward(heading, transform()->eulerAngles().y, maxSteeringAngle));
}

void RobotController::SteerWithJoystick() {
  // Only while a finger is on the screen, or the keys or a gamepad work the stick (a desktop
  // player has no finger down); otherwise the wheels keep their last angle.
  Joystick* stick = myJoyStick.get();
  if (!Input::GetMouseButton(0) && !(stick && stick->held())) return;
  Vector2 s = stick ? stick->direction() : Vector2::zero();
  // The stick's heading as a yaw: up 360 (+z), right 90 (+x).
  float a = std::atan2(s.y, s.x) * Mathf::Rad2Deg;
  if (a < 0) a += 360;
  a = 450 - a;
  if (a > 360) a -= 360;
  Vector3 own = transform()->position();
  Vector3 v = transform()->InverseTransformPoint(Vector3(own.x + s.x, own.y + s.y, 0));
  float d = SteerToward(a, transform()->eulerAngles().y, maxSteeringAngle);
  if (Transform* indicator = myParts.indicator.get())
    indicator->SetRotation(Quaternion::Euler(0, a + 90, 0));

  bool single = MatchSeam::IsSinglePlayer();
  NetworkView* own_view = single ? nullptr : OwnView();
  if (single || own_view) setSteerAngle(d);
  if (!single && own_view) {
    float magnitude = v.magnitude();
    float angle = magnitude > 0 ? v.x / magnitude * maxSteeringAngle : 0.0f;
    for (const Ref<GameObject>* wheel : {&myParts.wheelFL, &myParts.wheelFR})
      if (GameObject* g = wheel->get())
        if (auto* sync = g->GetComponent<WheelNetworkSync>()) sync->angle = angle;
  }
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
  if (Rigidbody* body = myBody.get()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
}

void RobotController::StageStarted() { stageCleared = false; }

}  // namespace ra::game
