#include "game/robot/WeaponCollisionDetector.h"

#include <string>

#include "game/robot/RobotController.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace ra::game {

namespace {

bool IsRobotTag(const std::string& tag) {
  return tag == "Player" || tag == "CPU" || tag == "OtherPlayer";
}

// The robot a touched collider belongs to when it is an enemy of `own`: its parent object,
// tagged as a robot and not as `own`'s root. Null otherwise.
GameObject* EnemyOwning(Collider* other, const RobotController& own) {
  Transform* parent = other->transform()->parent();
  if (!parent) return nullptr;
  GameObject* p = parent->gameObject();
  if (p->tag == own.gameObject()->tag || !IsRobotTag(p->tag)) return nullptr;
  return p;
}

}  // namespace

void WeaponCollisionDetector::OnTriggerEnter(Collider* other) {
  RobotController* own = myController.get();
  if (!own || !other) return;
  if (own->myStats.isFlameThrower || own->myStats.isRocketShooter) return;
  if (other->CompareTag("weapon") || other->CompareTag("diamond")) return;
  GameObject* enemy = EnemyOwning(other, *own);
  if (!enemy) return;
  Debug::Log("Tag is " + other->tag() + " name is " + other->name());
  if (gameObject()->tag != enemy->tag) own->NewTriggerFunction(enemy);
}

void WeaponCollisionDetector::OnTriggerStay(Collider* other) {
  RobotController* own = myController.get();
  if (!own || !other || !own->myStats.isFlameThrower) return;
  GameObject* enemy = EnemyOwning(other, *own);
  if (!enemy) return;
  own->NewTriggerFunctionStay(enemy);
  Debug::Log("isFlameTRhrower");
}

}  // namespace ra::game
