#include "game/robot/RocketScript.h"

#include <string>

#include "game/robot/Damage.h"
#include "game/robot/RobotController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace ra::game {

namespace {

bool IsRobotTag(const std::string& tag) {
  return tag == "Player" || tag == "CPU" || tag == "OtherPlayer";
}

}  // namespace

void RocketScript::Awake() { Destroy(gameObject(), kLifetimeSeconds); }

void RocketScript::Update() {
  // A paused game (time scale 0) holds its rockets where they are.
  if (Time::deltaTime() <= 0) return;
  if (Strike()) return;
  Transform* t = transform();
  t->SetPosition(t->position() + t->forward() * kFlightPerFrame);
}

bool RocketScript::Strike() {
  RobotController* own = shooter.get();
  Transform* t = transform();
  RaycastHit hit;
  if (!Physics::Raycast(t->position(), t->forward(), hit, kFlightPerFrame)) return false;

  GameObject* struck = hit.rigidbody ? hit.rigidbody->gameObject() : nullptr;
  RobotController* victim = struck ? struck->GetComponent<RobotController>() : nullptr;
  // One side's robots carry the same tag: a rocket flies on through its own side (a ray from
  // inside a body does not meet it, so the next frame's is clear of the robot).
  if (victim && own && (victim == own || struck->tag == own->gameObject()->tag)) return false;
  if (victim && own && harmful && IsRobotTag(struck->tag))
    ApplyDamage(*victim, DamageSource::Weapon, *own);
  if (own && own->collisionParticles.valid())
    Instantiate(own->collisionParticles, hit.point, Quaternion::identity());
  Destroy(gameObject());
  return true;
}

}  // namespace ra::game
