// Robot assembly: a robot built for an arena, for the garage and for each side of a multiplayer
// match, and the two layer helpers.

#include <gtest/gtest.h>

#include "game/RobotFixture.h"
#include "game/robot/WeaponCollisionDetector.h"
#include "game/robot/WeaponManager.h"
#include "game/robot/WheelNetworkSync.h"
#include "game/behaviours/ResetToUI.h"
#include "game/behaviours/RotateForeverInAxis.h"
#include "platform/animation/LookAtConstraint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

namespace ra::game {
namespace {

// Builds robots through the fixture's Build and inspects the controller, its object tree and the
// log. A test that depends on the game type or joystick calls Match first, because the builder
// reads both from the manager while it assembles the robot. The helpers then reach parts by name
// in the finished tree, and the tests vary three inputs: game type, garage or arena, and
// ownership. The last test builds no robot and runs the two layer helpers on a plain three-level
// tree.
class RobotBuilderTest : public test::RobotFixture {
 protected:
  // The match manager whose joystick and game type the builder reads.
  GameplayManager* Match(GameplayManager::GameType type) {
    auto* match = Make<GameplayManager>("GameplayManager");
    match->myGameType = type;
    match->myJoystick = GameObject::Create("Joystick")->AddComponent<Joystick>();
    return match;
  }

  static Transform* Part(RobotController* c, const char* name) {
    // Searches the tree at any depth, which suits names that occur once, such as the blades. The
    // result is dereferenced at once, so the name must exist.
    return FindDeepChild(c->transform(), name)->transform();
  }
  // A part set directly under the robot's root, or its direct child `child` ("" for the set).
  static Transform* FindNamedChild(RobotController* c, const char* set, const char* child) {
    // The set is looked up first because names repeat: the body has mounts called FL and WL, and
    // so do the wheel and weapon sets. A deep search for "FL" could return either one.
    Transform* t = c->transform()->Find(set);
    return *child ? t->Find(child) : t;
  }
  static Collider* Blade(RobotController* c, const char* name) {
    return Part(c, name)->GetComponent<Collider>();
  }
  static void ExpectNear(Vector3 a, Vector3 b) {
    // The tolerance absorbs rounding from composing parent and child transforms.
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
};

TEST_F(RobotBuilderTest, AnArenaRobotHasItsStatsPartsWheelsAndBar) {
  GameObject* cam = GameObject::Create("Main Camera");
  // The tagged camera has to exist before Build, since the health bar's constraint is expected to
  // hold it as a source as soon as the robot is returned.
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
  GameplayManager* match = Match(GameplayManager::GameType::SINGLEPLAYER);
  // A spawn point away from the origin, so a part left at the world origin cannot pass for one
  // placed correctly.
  const Vector3 at{3, 1, -2};

  RobotController* c = Build(at);
  ASSERT_NE(c, nullptr);
  GameObject* root = c->gameObject();
  EXPECT_EQ(root->name, "Generated Robot");
  ExpectNear(root->transform()->position(), at);

  // Stats, with the health every build doubles, and the bar and labels that show them.
  EXPECT_EQ(c->myType, RobotControllerType::PLAYER);
  EXPECT_EQ(c->myStats.myHealth, 200);
  EXPECT_EQ(c->Health(), 200);
  EXPECT_EQ(c->myStats.Damage, 10);
  EXPECT_EQ(c->myStats.FireRate, 3);
  EXPECT_EQ(c->myStats.ThrowBackForce, 5);
  EXPECT_EQ(c->myStats.Friction, 2);
  EXPECT_EQ(c->myStats.Speed, 3);
  EXPECT_EQ(c->myStats.mass, 1000);
  // Checked together and fatally, since the lines below dereference these references.
  ASSERT_TRUE(c->healthText && c->healthbar && c->DamageText && c->throbackForceText);
  EXPECT_EQ(c->healthText->text, "200/200");
  EXPECT_FLOAT_EQ(c->healthbar->fillAmount, 1);
  EXPECT_EQ(c->DamageText->text, "10");
  EXPECT_EQ(c->throbackForceText->text, "5");
  EXPECT_TRUE(c->explosionParticles == builder_->explisionPS);
  EXPECT_TRUE(c->collisionParticles == builder_->collisionPS);

  // The bar floats a unit above the spawn point and faces the main camera only.
  ASSERT_TRUE(c->Healthpanel);
  EXPECT_EQ(c->Healthpanel->transform()->parent(), root->transform());
  ExpectNear(c->Healthpanel->transform()->position(), at + Vector3(0, 1, 0));
  auto* look = c->Healthpanel->GetComponent<LookAtConstraint>();
  // A count of exactly one is what rules out any further source; the bar would otherwise turn
  // towards a blend of several.
  ASSERT_EQ(look->sourceCount(), 1);
  EXPECT_EQ(look->GetSource(0).sourceTransform.get(), cam->transform());
  EXPECT_FLOAT_EQ(look->GetSource(0).weight, 1);
  EXPECT_FLOAT_EQ(look->weight, 1);

  // Parts under the root, wheels and weapons standing on the body's mounts.
  GameObject* body = c->myParts.bodyRef.get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->transform()->parent(), root->transform());
  ExpectNear(body->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(body->tag, "Untagged");
  for (const char* wheel : {"FL", "FR", "BL", "BR"}) {
    SCOPED_TRACE(wheel);
    Transform* mount = body->transform()->Find(wheel);
    Transform* set = FindNamedChild(c, "TWheels", wheel);
    // World positions are compared because the wheel and its mount have different parents, so
    // their local positions are not in the same frame.
    ExpectNear(set->position(), mount->position());
  }
  EXPECT_EQ(c->myParts.wheelFL.get(), FindNamedChild(c, "TWheels", "FL")->gameObject());
  EXPECT_EQ(c->myParts.wheelBR.get(), FindNamedChild(c, "TWheels", "BR")->gameObject());
  for (const char* weapon : {"WL", "WR"})
    ExpectNear(FindNamedChild(c, "TWeapon", weapon)->position(),
               body->transform()->Find(weapon)->position());
  EXPECT_EQ(c->myParts.indicator.get(), body->transform()->Find("indicator"));
  EXPECT_EQ(c->centerofMass.get(), body->transform()->Find("COM"));

  // Each blade reports to this robot; in single player both stay live.
  for (const char* blade : {"BladeL", "BladeR"}) {
    auto* detector = Part(c, blade)->GetComponent<WeaponCollisionDetector>();
    ASSERT_NE(detector, nullptr) << blade;
    EXPECT_EQ(detector->myController.get(), c);
    EXPECT_TRUE(Blade(c, blade)->enabled()) << blade;
  }
  // Wheel syncing belongs to multiplayer robots, whose front wheels carry the component in the
  // multiplayer test below.
  EXPECT_EQ(root->GetComponentInChildren<WheelNetworkSync>(), nullptr);

  // The vehicle: front-wheel drive and steering, torque from the wheels' speed.
  EXPECT_FLOAT_EQ(c->maxSteeringAngle, 50);
  EXPECT_FLOAT_EQ(c->maxMotorTorque, 600);
  ASSERT_TRUE(c->myBody);
  EXPECT_EQ(c->myBody.get(), root->GetComponent<Rigidbody>());
  EXPECT_FLOAT_EQ(c->myBody->mass(), 1000);
  // Fatal, because the next two lines bind references to elements 0 and 1.
  ASSERT_EQ(c->myParts.axleInfos.size(), 2u);
  const AxleInfo& front = c->myParts.axleInfos[0];
  const AxleInfo& back = c->myParts.axleInfos[1];
  EXPECT_TRUE(front.motor && front.steering);
  EXPECT_FALSE(back.motor || back.steering);
  // Compares identity, not settings: the axle must drive the very collider that sits on the wheel
  // object, or torque and steering would go to another one.
  EXPECT_EQ(front.leftWheel.get(), c->myParts.wheelFL->GetComponent<WheelCollider>());
  EXPECT_EQ(front.rightWheel.get(), c->myParts.wheelFR->GetComponent<WheelCollider>());
  EXPECT_EQ(back.leftWheel.get(), c->myParts.wheelBL->GetComponent<WheelCollider>());
  EXPECT_EQ(back.rightWheel.get(), c->myParts.wheelBR->GetComponent<WheelCollider>());
  for (const AxleInfo* axle : {&front, &back}) {
    EXPECT_FLOAT_EQ(axle->leftWheel->radius, 0.4f);
    EXPECT_FLOAT_EQ(axle->rightWheel->radius, 0.4f);
  }
  EXPECT_EQ(c->myJoyStick.get(), match->myJoystick.get());
  EXPECT_FALSE(log_.HasErrors());
}

TEST_F(RobotBuilderTest, AWheelSetsTemplateSetsItsSuspension) {
  // Only FL brings its own WheelCollider. The other three mounts have none, so one build covers
  // both a collider taken from the template and one added by the builder.
  Write("prefabs/parts/TSprungWheels.json", R"({
    "name": "TSprungWheels",
    "children": [
      {"name": "FL", "components": [{"type": "WheelCollider", "suspensionDistance": 0.5,
        "suspensionSpring": {"spring": 60000, "damper": 7000, "targetPosition": 0.4}}],
       "children": [{"name": "Wheel"}]},
      {"name": "FR", "children": [{"name": "Wheel"}]},
      {"name": "BL", "children": [{"name": "Wheel"}]},
      {"name": "BR", "children": [{"name": "Wheel"}]}
    ]})");
  // Swaps the template alone; the rest of the wheel record, including wheelRadius, stays as the
  // fixture set it. It must happen before Build.
  wheels_.wheels = Prefab::Load("parts/TSprungWheels");
  RobotController* c = Build({0, 0.6f, 0});
  auto* fl = c->myParts.wheelFL->GetComponent<WheelCollider>();
  // The builder has to reuse the template's collider. Adding a second would leave the wheel with
  // two suspensions, and GetComponent might return the one without these settings.
  ASSERT_EQ(c->myParts.wheelFL->GetComponents<WheelCollider>().size(), 1u) << "one wheel each";
  EXPECT_FLOAT_EQ(fl->suspensionDistance, 0.5f);
  EXPECT_FLOAT_EQ(fl->suspensionSpring.spring, 60000);
  EXPECT_FLOAT_EQ(fl->suspensionSpring.damper, 7000);
  EXPECT_FLOAT_EQ(fl->suspensionSpring.targetPosition, 0.4f);
  EXPECT_FLOAT_EQ(fl->radius, wheels_.wheelRadius) << "the record still gives the size";
  // A mount without one gets the engine's defaults.
  auto* fr = c->myParts.wheelFR->GetComponent<WheelCollider>();
  EXPECT_FLOAT_EQ(fr->suspensionDistance, WheelSettings{}.suspensionDistance);
  EXPECT_EQ(c->myParts.axleInfos[0].leftWheel.get(), fl);
}

TEST_F(RobotBuilderTest, TheGarageRobotIsHalfSizeOnTheUiLayerAndDoesNotTip) {
  Match(GameplayManager::GameType::SINGLEPLAYER);
  GameObject* logo = GameObject::Create("ShopLogoPos");
  // Build is given the origin below, so finding the robot at (20, 0, 5) shows that the garage
  // takes its position from ShopLogoPos and not from the argument.
  logo->transform()->SetPosition({20, 0, 5});
  builder_->ShopLogoPos = logo->transform();

  RobotController* c = Build(Vector3::zero(), /*inUI=*/true);
  GameObject* root = c->gameObject();
  ExpectNear(root->transform()->position(), {20, 0, 5});
  ExpectNear(root->transform()->localScale(), {0.5f, 0.5f, 0.5f});
  // Parts placed by the robot, not by their shop placement.
  EXPECT_FALSE(FindNamedChild(c, "TWeapon", "WL")->GetComponent<ResetToUI>()->shouldAlign);
  auto* turntable = root->GetComponent<RotateForeverInAxis>();
  ASSERT_NE(turntable, nullptr);
  EXPECT_FALSE(turntable->autoRotate);
  EXPECT_TRUE(c->myBody->constraints() == RigidbodyConstraints::FreezeRotation);
  // No joystick is attached in the garage even though Match created one.
  EXPECT_EQ(c->myJoyStick.get(), nullptr);
  // The helper logs once per call, not per object, as the layer test at the end shows. Three lines
  // therefore stand for three trees: body, weapons and wheels.
  EXPECT_EQ(log_.Count("Setting All Ui To children"), 3);

  // The step comes before the indicator check so that a removal deferred to the end of the frame
  // has taken effect.
  Steps(1);
  EXPECT_EQ(c->myParts.bodyRef->transform()->Find("indicator"), nullptr);
  const int ui = LayerMask::NameToLayer("UI");
  std::vector<Transform*> open;
  for (GameObject* part : {c->myParts.bodyRef.get(), FindNamedChild(c, "TWeapon", "")->gameObject(),
                           FindNamedChild(c, "TWheels", "")->gameObject()})
    open.push_back(part->transform());
  // Depth-first walk with an explicit stack: each popped transform is checked and its children
  // pushed, so every descendant of the three parts is visited.
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    EXPECT_EQ(t->gameObject()->layer, ui) << t->gameObject()->name;
    for (Transform* child : t->children()) open.push_back(child);
  }
  // Checked separately, as the walk starts at the parts and never reaches the root above them.
  EXPECT_EQ(root->layer, ui);

  // Pushed hard off-centre, it still stands upright.
  c->myBody->AddForceAtPosition({0, 0, 200000}, root->transform()->position() + Vector3(0, 1, 0));
  Steps(20);
  // The y component of the up vector is the cosine of the tilt, so 0.9999 allows less than one
  // degree.
  EXPECT_GT(root->transform()->up().y, 0.9999f);
}

TEST_F(RobotBuilderTest, MultiplayerRobotsDifferBySideAndOnlyTheOwnOneHasWeaponsAndStick) {
  GameplayManager* match = Match(GameplayManager::GameType::MULTIPLAYER);
  struct Case {
    bool isMine;
    const char* bodyTag;
    const char* weaponLayer;
  };
  for (const Case& k :
       {Case{true, "Untagged", "Player"}, Case{false, "OtherPlayer", "OtherPlayer"}}) {
    SCOPED_TRACE(k.isMine ? "own robot" : "other player's robot");
    RobotController* c = Build({0, 1, 0}, false, k.isMine);
    EXPECT_EQ(c->myParts.bodyRef->tag, k.bodyTag);
    const int layer = LayerMask::NameToLayer(k.weaponLayer);
    Transform* weapons = FindNamedChild(c, "TWeapon", "");
    EXPECT_EQ(weapons->gameObject()->layer, layer);
    // The set's root and a blade inside it are both checked, so a layer set on the root alone
    // would fail.
    EXPECT_EQ(Part(c, "BladeR")->gameObject()->layer, layer);
    EXPECT_EQ(Blade(c, "BladeL")->enabled(), k.isMine);
    EXPECT_EQ(Blade(c, "BladeR")->enabled(), k.isMine);
    EXPECT_EQ(c->myJoyStick.get(), k.isMine ? match->myJoystick.get() : nullptr);
    // Only the front wheels, the steered and driven pair, carry the sync component; the back wheel
    // below must have none.
    for (const Ref<GameObject>* wheel : {&c->myParts.wheelFL, &c->myParts.wheelFR}) {
      auto* sync = (*wheel)->GetComponent<WheelNetworkSync>();
      ASSERT_NE(sync, nullptr);
      EXPECT_EQ(sync->myController.get(), c);
    }
    EXPECT_EQ(c->myParts.wheelBL->GetComponent<WheelNetworkSync>(), nullptr);
    // Removes the first robot before the second is built at the same spot, so the two cases do not
    // share the scene.
    Destroy(c->gameObject());
  }
}

TEST_F(RobotBuilderTest, ASinglePlayerRobotNotOwnedHereHasItsBladesOff) {
  Match(GameplayManager::GameType::SINGLEPLAYER);
  // Blades and joystick depend on ownership in either game type, but the body tag does not: a
  // robot that is not owned gets "OtherPlayer" in multiplayer and stays "Untagged" here.
  RobotController* c = Build({0, 1, 0}, false, /*isMine=*/false);
  EXPECT_FALSE(Blade(c, "BladeL")->enabled());
  EXPECT_FALSE(Blade(c, "BladeR")->enabled());
  EXPECT_EQ(c->myParts.bodyRef->tag, "Untagged");
  EXPECT_EQ(c->myJoyStick.get(), nullptr);
}

TEST_F(RobotBuilderTest, LayerHelpersCoverTheWholeTreeAndNameTheirLayer) {
  GameObject* top = GameObject::Create("Top");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  // A chain of three levels, so the leaf is reached only if the helpers go beyond direct children.
  mid->transform()->SetParent(top->transform());
  leaf->transform()->SetParent(mid->transform());
  // Captures by reference and reads the layers anew on each call, so the same lambda serves after
  // every change.
  auto layers = [&] { return std::vector<int>{top->layer, mid->layer, leaf->layer}; };

  builder_->SetToUIAllChildren(top->transform());
  EXPECT_EQ(layers(), std::vector<int>(3, LayerMask::NameToLayer("UI")));
  EXPECT_EQ(log_.Count("Setting All Ui To children"), 1);

  // Despite its name the helper sets layers, not tags. For "CPU" it leaves the UI log line out, so
  // the count stays at 1; passing "UI" below raises it to 2.
  builder_->SetTagToAllChildren(top->transform(), "CPU");
  EXPECT_EQ(layers(), std::vector<int>(3, LayerMask::NameToLayer("CPU")));
  EXPECT_EQ(log_.Count("Setting All Ui To children"), 1);
  builder_->SetTagToAllChildren(top->transform(), "UI");
  EXPECT_EQ(log_.Count("Setting All Ui To children"), 2);

  // A name that is no layer changes nothing and says which name.
  builder_->SetTagToAllChildren(mid->transform(), "Lava");
  EXPECT_EQ(layers(), std::vector<int>(3, LayerMask::NameToLayer("UI")));
  EXPECT_TRUE(log_.Contains("\"Lava\""));
}

}  // namespace
}  // namespace ra::game
