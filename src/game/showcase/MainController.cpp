/*
 * Turns the input axes into a speed and a turn rate, and moves the vehicle's transform by them in
 * each physics step. The vertical axis chooses between accelerating and braking; the turn is then
 * applied before the forward move, so the move follows the new heading. Speed, turn rate and
 * direction carry over from step to step.
 */
#include "game/showcase/MainController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"

namespace ra::game {

namespace {
constexpr float kReverseShare = 0.5f;  // of maxSpeed
}  // namespace

// The search starts at the parent, so a controller on the part's own object isn't considered, and
// a part without a parent gives null.
MainController* MainController::Of(const Component& part) {
  Transform* parent = part.transform()->parent();
  return parent ? parent->gameObject()->GetComponentInParent<MainController>() : nullptr;
}

void MainController::Start() {
  Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (child->tag != "V_main_part") continue;
    if (Renderer* r = child->GetComponent<Renderer>()) r->sharedMaterial = MainMat;
  }
}

void MainController::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  const float h = Input::GetAxis("Horizontal");
  const float v = Input::GetAxis("Vertical");
  mainSteering = h;
  if (v > 0) {
    Accelerate(dt);
    direction = true;
  } else if (v < 0) {
    Accelerate(dt);
    direction = false;
  } else if (speed != 0) {
    Brake(dt);
  }
  Transform* t = transform();
  // Tracks use the full rate and ignore turnSpeed: at the default 60, full input over a 0.02 s
  // step turns 1.2 degrees.
  if (HaveTracks) {
    t->Rotate({0, h * maxturnSpeed * dt, 0});
  } else if (speed != 0) {
    t->Rotate({0, h * turnSpeed * dt, 0});
  } else {
    turnSpeed = 0;
  }
  t->Translate(Vector3::forward() * (speed * dt));
}

void MainController::Accelerate(float dt) {
  // With the defaults, going forward at 2.5 of 5 gives 0.5 * 60 = 30 degrees per second. In
  // reverse a negative speed makes the ratio negative, so the floor holds: 0.6 * 60 = 36.
  speed += direction ? acceleration * dt : -acceleration * dt;
  // Turning is slow at low speed going forward, and brisker at once in reverse.
  turnSpeed = Mathf::Clamp(speed / maxSpeed, direction ? 0.1f : 0.6f, 1.0f) * maxturnSpeed;
  speed = Mathf::Clamp(speed, -kReverseShare * maxSpeed, maxSpeed);
}

void MainController::Brake(float dt) {
  // Clamped at 0, so braking never rolls the vehicle back through a stop.
  if (direction)
    speed = Mathf::Clamp(speed - 2 * acceleration * dt, 0.0f, maxSpeed);
  else
    speed = Mathf::Clamp(speed + 2 * acceleration * dt, -kReverseShare * maxSpeed, 0.0f);
  // While braking from reverse the ratio is negative, so the 0.1 floor applies: 6 degrees per
  // second with the defaults.
  turnSpeed = Mathf::Clamp(speed / maxSpeed, 0.1f, 1.0f) * maxturnSpeed;
}

}  // namespace ra::game
