/*
 * Assembles a robot from its body, weapon and wheel templates under a new root and connects it to
 * its controller. Stats go to the controller first, then the parts are instantiated, and named
 * children of the body serve as markers onto which the wheels and weapons are moved. The finished
 * references and drive limits are handed over before MakeRobot runs, and the garage's rigid body
 * settings follow it. The layer helpers serve the garage robot and the weapons of a multiplayer
 * robot.
 */
#include "game/robot/RobotBuilder.h"

#include "game/behaviours/ResetToUI.h"
#include "game/behaviours/RotateForeverInAxis.h"
#include "game/robot/RobotController.h"
#include "game/robot/WeaponCollisionDetector.h"
#include "game/robot/WheelNetworkSync.h"
#include "game/seams/KeptCopy.h"
#include "game/seams/MatchSeam.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

namespace ra::game {

namespace {

// A part's named child; a template without it is reported (the robot is built without it).
Transform* Marker(GameObject* part, const char* name) {
  // A part that was not created passes quietly, so the log names only parts that exist but lack a
  // child.
  if (!part) return nullptr;
  Transform* t = part->transform()->Find(name);
  if (!t)
    Debug::LogError("RobotBuilder: part '" + part->name + "' has no child \"" + name +
                    "\"; add it to the part's template");
  return t;
}

GameObject* ObjectOf(Transform* t) { return t ? t->gameObject() : nullptr; }

// Copies the world position only, so the part keeps its own parent and rotation. If either side is
// missing, the part stays where its template put it.
void PlaceAt(Transform* part, Transform* marker) {
  if (part && marker) part->SetPosition(marker->position());
}

// The weapon's trigger part: the first child of a weapon mount.
GameObject* FirstChild(Transform* t) {
  return t && t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}

void DisableFirstCollider(Transform* weapon) {
  if (!weapon) return;
  // Only the first collider found is switched off; a weapon with several keeps the others on.
  if (Collider* c = weapon->gameObject()->GetComponentInChildren<Collider>(true))
    c->SetEnabled(false);
}

}  // namespace

// Recurses without a null check, so `t` must exist; the two callers below test it first.
void RobotBuilder::SetLayerDeep(Transform* t, int layer) {
  for (Transform* child : t->children()) SetLayerDeep(child, layer);
  t->gameObject()->layer = layer;
}

void RobotBuilder::Awake() { instance = this; }

void RobotBuilder::OnDestroy() { ReleaseKeptCopy(instance, *this); }

void RobotBuilder::SetToUIAllChildren(Transform* sentElem) {
  Debug::Log("Setting All Ui To children");
  if (sentElem) SetLayerDeep(sentElem, LayerMask::NameToLayer("UI"));
}

void RobotBuilder::SetTagToAllChildren(Transform* sentElem, const std::string& tag) {
  if (tag == "UI") Debug::Log("Setting All Ui To children");
  const int layer = LayerMask::NameToLayer(tag);
  // `tag` is used as a layer name here and no object's tag changes. An unknown name gives a
  // negative layer, which must not reach the parts, so they keep the layers they had.
  if (layer < 0) {
    Debug::LogError("RobotBuilder: no layer is named \"" + tag +
                    "\"; name it in content/project.json");
    return;
  }
  if (sentElem) SetLayerDeep(sentElem, layer);
}

// A missing template or marker does not stop the build: each part pointer is tested before use,
// and the caller still gets a root with a controller.
GameObject* RobotBuilder::createRobot(const RobotBody& body, const RobotWeapons& weapon,
                                      const RobotWheels& wheels, Vector3 Position, bool inUI,
                                      bool isMine) {
  // The root and its controller.
  GameObject* root = GameObject::Create("Generated Robot");
  Transform* rootT = root->transform();
  if (inUI && ShopLogoPos)
    rootT->SetPosition(ShopLogoPos->position());
  else
    rootT->SetPosition(Position);
  auto* controller = root->AddComponent<RobotController>();

  // The health bar, turned to face the main camera.
  if (GameObject* panel =
          Instantiate(health, Position + Vector3(0, kHealthBarHeight, 0), Quaternion::identity())) {
    panel->transform()->SetParent(rootT, true);
    controller->Healthpanel = panel;
    if (auto* look = panel->GetComponent<LookAtConstraint>()) {
      // The template's first source goes before the camera is added; left in, it would share the
      // aim with the camera.
      look->RemoveSource(0);
      Camera* camera = Camera::main();
      look->AddSource({Ref<Transform>(camera ? camera->transform() : nullptr), 1});
      look->weight = 1;
    }
  }

  // Stats and effects.
  robotStats stats;
  stats.myHealth = body.BodyHealth;
  stats.Damage = weapon.Damage;
  // For a rocket shooter this sets the reload time, and at 0 or less no rocket is fired.
  stats.FireRate = weapon.DPS;
  // The body's force counts twice in a ram: it scales the push on the rammed robot and is also the
  // health the ram costs.
  stats.ThrowBackForce = body.ThrowBackForce;
  stats.Friction = wheels.friction;
  stats.Speed = wheels.speed;
  stats.mass = body.BodyMass;
  stats.isFlameThrower = weapon.isFlameThrower;
  stats.isRocketShooter = weapon.isRocketShooter;
  controller->myStats = stats;
  // The controller tests each of these templates before using it, so one left unset only drops its
  // effect or its rockets.
  controller->explosionParticles = explisionPS;
  controller->collisionParticles = collisionPS;
  controller->rocketPrefab = rocketPrefab;
  // Every new controller is PLAYER here, so every robot starts with twice its body's health.
  controller->SetRobotStats(stats);

  // The parts, and an arena robot's shadow.
  GameObject* bodyObj = Instantiate(body.BodyReference, rootT);
  if (!inUI && shadow.valid()) Instantiate(shadow, rootT);
  GameObject* weaponObj = Instantiate(weapon.weaponPrefab, rootT);
  GameObject* wheelObj = Instantiate(wheels.wheels, rootT);
  // Done before the markers are read, because their world positions depend on where the body
  // stands.
  if (bodyObj) bodyObj->transform()->SetLocalPosition(Vector3::zero());
  const bool single = MatchSeam::IsSinglePlayer();
  // Only the body part is tagged here; the root's tag is left to the caller.
  if (!single && !isMine && bodyObj) bodyObj->tag = "OtherPlayer";

  // The garage view.
  if (inUI) {
    if (weaponObj)
      if (Transform* wl = weaponObj->transform()->Find("WL"))
        if (auto* align = wl->GetComponent<ResetToUI>()) align->shouldAlign = false;
    rootT->SetLocalScale(Vector3(kDisplayScale, kDisplayScale, kDisplayScale));
    for (GameObject* part : {bodyObj, weaponObj, wheelObj})
      if (part) SetToUIAllChildren(part->transform());
    // The root too, so the garage robot's rigid body sits on the garage's layer with its parts.
    root->layer = LayerMask::NameToLayer("UI");
    if (bodyObj)
      if (Transform* indicator = bodyObj->transform()->Find("indicator"))
        Destroy(indicator->gameObject());
  }

  // Markers, and the wheels and weapons moved onto them.
  Transform* fl = Marker(bodyObj, "FL");
  Transform* fr = Marker(bodyObj, "FR");
  Transform* bl = Marker(bodyObj, "BL");
  Transform* br = Marker(bodyObj, "BR");
  Transform* indicator = Marker(bodyObj, "indicator");
  Transform* wlMount = Marker(bodyObj, "WL");
  Transform* wrMount = Marker(bodyObj, "WR");
  Transform* com = Marker(bodyObj, "COM");
  // The wheel and weapon sets reuse the body's child names: in the body they mark a place, here
  // they are the pieces to be moved there.
  Transform* wheelFL = Marker(wheelObj, "FL");
  Transform* wheelFR = Marker(wheelObj, "FR");
  Transform* wheelBL = Marker(wheelObj, "BL");
  Transform* wheelBR = Marker(wheelObj, "BR");
  Transform* weaponL = Marker(weaponObj, "WL");
  Transform* weaponR = Marker(weaponObj, "WR");
  PlaceAt(wheelFL, fl);
  PlaceAt(wheelFR, fr);
  PlaceAt(wheelBL, bl);
  PlaceAt(wheelBR, br);
  PlaceAt(weaponL, wlMount);
  PlaceAt(weaponR, wrMount);

  // Weapon contacts.
  for (Transform* w : {weaponL, weaponR})
    if (GameObject* trigger = FirstChild(w))
      trigger->AddComponent<WeaponCollisionDetector>()->myController = controller;

  // Network and contact set-up. The other player's weapons never deal damage here: the
  // other game reports its hits.
  if (!single && !inUI) {
    for (Transform* w : {wheelFL, wheelFR})
      if (w) w->gameObject()->AddComponent<WheelNetworkSync>()->myController = controller;
    if (weaponObj) SetTagToAllChildren(weaponObj->transform(), isMine ? "Player" : "OtherPlayer");
  }
  if (!isMine) {
    DisableFirstCollider(weaponL);
    DisableFirstCollider(weaponR);
  }

  // Parts, steering and drive.
  RobotParts& parts = controller->myParts;
  parts.bodyRef = bodyObj;
  // The body's mounts, not the weapons: rockets leave from them in turn, or from the root's
  // position where a mount is missing.
  controller->shoulderMountL = wlMount;
  controller->shoulderMountR = wrMount;
  parts.wheelFL = ObjectOf(wheelFL);
  parts.wheelFR = ObjectOf(wheelFR);
  parts.wheelBL = ObjectOf(wheelBL);
  parts.wheelBR = ObjectOf(wheelBR);
  parts.indicator = indicator;
  parts.wheelRadius1 = wheels.wheelRadius;
  parts.wheelRadius2 = wheels.wheelRadius;
  controller->centerofMass = com;
  controller->maxSteeringAngle = kSteeringAngle;
  // Wheels of speed 5 give 5 * 200 = 1000 N·m.
  controller->maxMotorTorque = static_cast<float>(wheels.speed) * kTorquePerSpeed;
  // A computer robot is also built with `isMine` true, so it receives the joystick as well.
  if (!inUI && isMine)
    if (MatchSeam* match = MatchSeam::Current()) controller->myJoyStick = match->PlayerJoystick();

  // The vehicle; the garage robot turns on its turntable and never tips.
  controller->MakeRobot();
  if (inUI) {
    root->AddComponent<RotateForeverInAxis>()->autoRotate = false;
    // Nothing above adds a rigid body to the root, so it is looked up only after MakeRobot, and
    // the freeze is skipped if there is none.
    if (Rigidbody* rb = controller->myBody.get())
      rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  }
  return root;
}

}  // namespace ra::game
