#pragma once
// The match fixture with physics and input installed, the robot builder in the scene, and a
// small set of part templates with known sizes, so a test builds robots whose numbers it can
// work out by hand:
//   body    "parts/TBody": a 1.6 × 0.6 × 2.4 box collider, wheel mounts ±0.8 across and ±1 along,
//           weapon mounts at (±0.9, 0.2, 0.8), COM at (0, -0.2, 0), an indicator with a renderer;
//   weapon  "parts/TWeapon": a WeaponManager, an animator whose "hit" state swings both arms
//           and re-arms the swing at its end, "WL" (with a ResetToUI) and "WR" each with a
//           trigger blade first;
//   wheels  "parts/TWheels": "FL", "FR", "BL", "BR" each with a visible "Wheel" child;
//   panel   "robot/THealth": a look-at constraint, "FillBar", "HealthText", "Damage" and
//           "PullBackForce";
//   effects "effects/TBoom" and "effects/TSpark".
// Frames are one physics step long (Step), so a key pressed in a frame is seen by that step.

#include <string>

#include "game/MatchFixture.h"
#include "game/robot/RobotController.h"
#include "game/robot/RobotBuilder.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game::test {

class RobotFixture : public MatchFixture {
 protected:
  static constexpr float kStep = 0.02f;

  RobotFixture() {
    LayerMask::SetNames(Layers());
    physics_ = InstallPhysics(engine());
    WriteParts();
    builder_ = Make<RobotBuilder>("RobotBuilder", [](RobotBuilder& b) {
      b.health = Prefab::Load("robot/THealth");
      b.explisionPS = Prefab::Load("effects/TBoom");
      b.collisionPS = Prefab::Load("effects/TSpark");
    });
    body_.index = 1;
    body_.BodyHealth = 100;
    body_.BodyMass = 1000;
    body_.ThrowBackForce = 5;
    body_.BodyReference = Prefab::Load("parts/TBody");
    weapon_.index = 1;
    weapon_.Damage = 10;
    weapon_.DPS = 3;
    weapon_.weaponPrefab = Prefab::Load("parts/TWeapon");
    wheels_.index = 1;
    wheels_.speed = 3;
    wheels_.friction = 2;
    wheels_.wheelRadius = 0.4f;
    wheels_.wheels = Prefab::Load("parts/TWheels");
  }

  // n frames of exactly one physics step each.
  void Steps(int n) { Frames(n, kStep); }

  RobotController* Build(Vector3 at, bool inUI = false, bool isMine = true) {
    GameObject* root = builder_->createRobot(body_, weapon_, wheels_, at, inUI, isMine);
    return root ? root->GetComponent<RobotController>() : nullptr;
  }
  // A robot finished as the match manager finishes one: type, tag and layer.
  RobotController* BuildAs(RobotControllerType type, const char* tagAndLayer, Vector3 at) {
    RobotController* c = Build(at);
    c->SetControllerType(type);
    c->gameObject()->tag = tagAndLayer;
    c->gameObject()->layer = LayerMask::NameToLayer(tagAndLayer);
    return c;
  }

  // A static floor whose top is at y = 0, and a static box.
  GameObject* Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {200, 1, 200}); }
  GameObject* StaticBox(const char* name, Vector3 center, Vector3 size,
                        const char* tag = "Untagged") {
    GameObject* g = GameObject::Create(name);
    g->tag = tag;
    g->transform()->SetPosition(center);
    g->AddComponent<BoxCollider>()->SetSize(size);
    return g;
  }

  static std::array<std::string, LayerMask::kCount> Layers() {
    std::array<std::string, LayerMask::kCount> names{};
    names[0] = "Default";
    names[5] = "UI";
    names[8] = "Player";
    names[9] = "CPU";
    names[10] = "OtherPlayer";
    names[11] = "destroyer";
    return names;
  }

  void WriteParts() {
    Write("prefabs/parts/TBody.json", R"({
      "name": "TBody",
      "components": [{"type": "BoxCollider", "size": [1.6, 0.6, 2.4]}],
      "children": [
        {"name": "FL", "transform": {"position": [-0.8, 0, 1]}},
        {"name": "FR", "transform": {"position": [0.8, 0, 1]}},
        {"name": "BL", "transform": {"position": [-0.8, 0, -1]}},
        {"name": "BR", "transform": {"position": [0.8, 0, -1]}},
        {"name": "WL", "transform": {"position": [-0.9, 0.2, 0.8]}},
        {"name": "WR", "transform": {"position": [0.9, 0.2, 0.8]}},
        {"name": "COM", "transform": {"position": [0, -0.2, 0]}},
        {"name": "indicator", "transform": {"position": [0, 0.6, 0]},
         "components": [{"type": "MeshRenderer"}]}
      ]})");
    Write("prefabs/parts/TWeapon.json", R"({
      "name": "TWeapon", "tag": "weapon",
      "components": [
        {"type": "WeaponManager"},
        {"type": "Animator", "states": [{"name": "hit", "clip": "TSwing"}]}
      ],
      "children": [
        {"name": "WL", "tag": "weapon", "components": [{"type": "ResetToUI", "Pos": [5, 5, 5]}],
         "children": [
          {"name": "BladeL", "tag": "weapon", "transform": {"position": [0, 0, 0.6]},
           "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 1], "isTrigger": true}]}]},
        {"name": "WR", "tag": "weapon", "children": [
          {"name": "BladeR", "tag": "weapon", "transform": {"position": [0, 0, 0.6]},
           "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 1], "isTrigger": true}]}]}
      ]})");
    Write("animations/TSwing.json", R"({
      "length": 0.4, "loop": false,
      "curves": [
        {"path": "WL", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.2, [0, 40, 0]], [0.4, [0, 0, 0]]]},
        {"path": "WR", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.2, [0, -40, 0]], [0.4, [0, 0, 0]]]}
      ],
      "events": [{"time": 0.4, "method": "AllowHittingAgain"}]})");
    Write("prefabs/parts/TWheels.json", R"({
      "name": "TWheels",
      "children": [
        {"name": "FL", "children": [{"name": "Wheel"}]},
        {"name": "FR", "children": [{"name": "Wheel"}]},
        {"name": "BL", "children": [{"name": "Wheel"}]},
        {"name": "BR", "children": [{"name": "Wheel"}]}
      ]})");
    Write("prefabs/robot/THealth.json", R"({
      "name": "THealth",
      "components": [{"type": "LookAtConstraint", "sources": [{"weight": 1}]}],
      "children": [
        {"name": "Bar", "children": [{"name": "FillBar", "components": [{"type": "Image"}]}]},
        {"name": "HealthText", "components": [{"type": "Text"}]},
        {"name": "Damage", "components": [{"type": "Text"}]},
        {"name": "PullBackForce", "components": [{"type": "Text"}]}
      ]})");
    Write("prefabs/effects/TBoom.json", R"({"name": "TBoom"})");
    Write("prefabs/effects/TSpark.json", R"({"name": "TSpark"})");
  }

  // One contact with `other` at `point`, as the physics system reports it.
  static Collision Contact(GameObject* other, Vector3 point) {
    Collision c;
    c.gameObject = other;
    c.transform = other->transform();
    ContactPoint p;
    p.point = point;
    c.contacts.push_back(p);
    return c;
  }

  PhysicsSystem* physics_ = nullptr;
  RobotBuilder* builder_ = nullptr;
  RobotBody body_;
  RobotWeapons weapon_;
  RobotWheels wheels_;
};

}  // namespace ra::game::test
