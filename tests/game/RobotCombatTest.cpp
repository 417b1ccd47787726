// Combat in single player: weapon touches, the flame thrower, rams, walls, kill zones and
// diamond pickups, each through the physics contacts that cause them, plus the exact pushes
// of a ram and a wall hit from one contact.

#include <gtest/gtest.h>

#include <string>

#include "game/RobotFixture.h"
#include "game/robot/RocketScript.h"
#include "game/robot/WeaponManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace ra::game {
namespace {

class RobotCombatTest : public test::RobotFixture {
 protected:
  RobotCombatTest() {
    match_ = Make<GameplayManager>("GameplayManager");
    Write("prefabs/TGem.json", R"({"name": "TGem"})");
    match_->diamondPrefab = Prefab::Load("TGem");
  }

  static Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

  GameplayManager* match_;
};

// The player's robot faces +z at the origin; its right blade reaches z 0.9 to 1.9 at x 0.9.
// A computer robot at (0.9, 0, 2.5), also facing +z, has its body over that blade and its own
// blades far ahead.
TEST_F(RobotCombatTest, AWeaponTouchTakesTheAttackersDamageOncePerTouch) {
  RobotController* player = BuildAs(RobotControllerType::PLAYER, "Player", {0, 5, 0});
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {0.9f, 5, 2.5f});
  cpu->transform()->SetRotation(Quaternion::identity());
  Steps(1);
  EXPECT_FLOAT_EQ(cpu->Health(), 190);
  EXPECT_FLOAT_EQ(player->Health(), 200);
  EXPECT_EQ(log_.Count("Tag is Untagged name is TBody"), 1);
  EXPECT_EQ(log_.Count("Generated Robot"), 1);
  Steps(5);
  EXPECT_FLOAT_EQ(cpu->Health(), 190) << "a lasting touch counts once";

  // Apart and back: a new touch counts again, with no cool-down.
  cpu->transform()->SetPosition({0.9f, 5, 8});
  Steps(1);
  cpu->transform()->SetPosition(player->transform()->position() + Vector3(0.9f, 0, 2.5f));
  Steps(1);
  EXPECT_FLOAT_EQ(cpu->Health(), 180);
}

TEST_F(RobotCombatTest, TouchesThatDealNoDamage) {
  struct Case {
    const char* what;
    bool flame, rocket;
    const char* otherTag;
  };
  const Case cases[] = {
      {"flame thrower on first touch", true, false, "CPU"},
      {"rocket shooter", false, true, "CPU"},
      {"a robot of the same side", false, false, "Player"},
      {"something that is no robot", false, false, "Untagged"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    log_.Clear();
    weapon_.isFlameThrower = k.flame;
    weapon_.isRocketShooter = k.rocket;
    RobotController* player = BuildAs(RobotControllerType::PLAYER, "Player", {0, 5, 0});
    weapon_.isFlameThrower = weapon_.isRocketShooter = false;
    RobotController* other = BuildAs(RobotControllerType::CPU, k.otherTag, {0.9f, 5, 2.5f});
    other->transform()->SetRotation(Quaternion::identity());
    Steps(1);
    EXPECT_FLOAT_EQ(other->Health(), 200);
    EXPECT_EQ(log_.Count("Generated Robot"), 0);

    Destroy(player->gameObject());
    Destroy(other->gameObject());
    Steps(1);
  }
  // A blade crossing another robot's blade, or a collider with no parent, is ignored too.
  BuildAs(RobotControllerType::PLAYER, "Player", {0, 5, 0});
  StaticBox("Loose", {0.9f, 5, 1.4f}, {0.5f, 0.5f, 0.5f}, "CPU");
  GameObject* blade = StaticBox("Blade", {-0.9f, 5, 1.4f}, {0.5f, 0.5f, 0.5f}, "weapon");
  GameObject* enemy = GameObject::Create("Enemy");
  enemy->tag = "CPU";
  blade->transform()->SetParent(enemy->transform());
  Steps(1);
  EXPECT_FALSE(log_.Contains("Tag is "));
}

TEST_F(RobotCombatTest, AFlameThrowerBurnsATenthOfItsDamageEveryStepOfContact) {
  weapon_.isFlameThrower = true;
  weapon_.Damage = 25;
  BuildAs(RobotControllerType::PLAYER, "Player", {0, 5, 0});
  weapon_.isFlameThrower = false;
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {0.9f, 5, 2.5f});
  cpu->transform()->SetRotation(Quaternion::identity());
  Steps(1);
  EXPECT_FLOAT_EQ(cpu->Health(), 200) << "nothing on the first touch";
  Steps(4);
  EXPECT_FLOAT_EQ(cpu->Health(), 200 - 4 * 2);
  EXPECT_EQ(log_.Count("isFlameTRhrower"), 4);
  EXPECT_EQ(log_.Count("Reducing health 25"), 4);
}

// A computer robot with ThrowBackForce 5 rammed by the player's robot with ThrowBackForce 10.
TEST_F(RobotCombatTest, ARamCostsEachSideTheOthersForceAndPushesThemApart) {
  RobotController* player = BuildAs(RobotControllerType::PLAYER, "Player", {0, 20, 0});
  body_.ThrowBackForce = 5;
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {10, 20, 0});
  player->myStats.ThrowBackForce = 10;
  const Vector3 c{5, 20, 0};

  player->OnCollisionEnter(Contact(cpu->gameObject(), c));
  cpu->OnCollisionEnter(Contact(player->gameObject(), c));
  EXPECT_FLOAT_EQ(cpu->Health(), 190);
  EXPECT_FLOAT_EQ(player->Health(), 195);
  // Diamonds spring 3 units above the contact, for the player's robot's side only.
  const int gems = CountRoots("TGem");
  EXPECT_GE(gems, 3);
  EXPECT_LE(gems, 7);
  for (GameObject* r : Engine::Current().roots())
    if (r->name == "TGem") {
      EXPECT_FLOAT_EQ(r->transform()->position().y, 23);
    }
  EXPECT_EQ(CountRoots("TSpark"), 2);

  // 200,000 N and 50,000 N away from the contact, over one 0.02 s step of a 1,000 kg body.
  Steps(1);
  const Vector3 vCpu = Flat(cpu->myBody->velocity());
  const Vector3 vPlayer = Flat(player->myBody->velocity());
  EXPECT_NEAR(vCpu.x, 4, 0.05f);
  EXPECT_NEAR(vCpu.z, 0, 0.05f);
  EXPECT_NEAR(vPlayer.x, -1, 0.05f);
  EXPECT_NEAR(vPlayer.z, 0, 0.05f);

  // Two computer robots: no diamonds, no doubling.
  RobotController* other = BuildAs(RobotControllerType::CPU, "CPU", {20, 20, 0});
  other->OnCollisionEnter(Contact(cpu->gameObject(), {15, 20, 0}));
  EXPECT_EQ(CountRoots("TGem"), gems);
  EXPECT_FLOAT_EQ(other->Health(), 195);
}

TEST_F(RobotCombatTest, AWallHitCostsFiveAndThrowsTheRobotBack) {
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {0, 20, 0});
  GameObject* wall = StaticBox("Wall", {0, 20, 3}, {10, 4, 0.2f}, "wall");
  cpu->OnCollisionEnter(Contact(wall, {0, 20, 1.2f}));
  EXPECT_FLOAT_EQ(cpu->Health(), 195);
  EXPECT_EQ(log_.Count("Collided"), 1);
  ASSERT_EQ(CountRoots("TSpark"), 1);
  Steps(1);
  // 650,000 N for 0.02 s on 1,000 kg: 13 m/s straight back.
  EXPECT_NEAR(cpu->myBody->velocity().z, -13, 0.1f);
  EXPECT_NEAR(cpu->myBody->velocity().x, 0, 0.05f);

  // Anything else that is hit does nothing.
  GameObject* crate = StaticBox("Crate", {5, 20, 0}, {1, 1, 1});
  cpu->OnCollisionEnter(Contact(crate, {4.5f, 20, 0}));
  EXPECT_FLOAT_EQ(cpu->Health(), 195);
  EXPECT_EQ(CountRoots("TSpark"), 1);
}

TEST_F(RobotCombatTest, RealContactsWithWallsAndRobotsCountAsTheyHappen) {
  Floor();
  RobotController* player = BuildAs(RobotControllerType::PLAYER, "Player", {0, 0.6f, 0});
  match_->waves.TakePlayerRobot(player->gameObject());
  StaticBox("Wall", {0, 1, 6}, {20, 2, 0.4f}, "wall");
  Steps(20);
  player->myBody->SetVelocity({0, 0, 6});
  Steps(60);
  EXPECT_FLOAT_EQ(player->Health(), 195);
  EXPECT_LT(player->myBody->velocity().z, 0) << "thrown back from the wall";

  // Backing into the player's side, so that its blades, pointing away, touch nothing.
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {-6, 0.6f, -3});
  cpu->transform()->SetRotation(Quaternion::Euler(0, 270, 0));
  player->transform()->SetPositionAndRotation({0, 0.6f, -3}, Quaternion::identity());
  player->myBody->SetVelocity(Vector3::zero());
  player->myBody->SetAngularVelocity(Vector3::zero());
  Steps(20);
  cpu->myBody->SetVelocity({8, 0, 0});
  Steps(50);
  EXPECT_FLOAT_EQ(player->Health(), 190);
  EXPECT_FLOAT_EQ(cpu->Health(), 195);
  EXPECT_GE(CountRoots("TGem"), 3);
}

TEST_F(RobotCombatTest, KillZonesDestroyAtOnce) {
  Floor();
  const int destroyer = LayerMask::NameToLayer("destroyer");
  // One falls into a pit's volume, one is thrown against a deadly wall.
  RobotController* falling = BuildAs(RobotControllerType::CPU, "CPU", {0, 6, 40});
  GameObject* pit = StaticBox("Pit", {0, 1, 40}, {4, 2, 4});
  pit->layer = destroyer;
  pit->GetComponent<Collider>()->SetIsTrigger(true);
  RobotController* thrown = BuildAs(RobotControllerType::CPU, "CPU", {40, 0.6f, 0});
  thrown->transform()->SetRotation(Quaternion::identity());
  StaticBox("Spikes", {40, 1, 4}, {6, 2, 0.4f})->layer = destroyer;
  // One was launched clear of every zone and falls with nothing below it.
  RobotController* lost =
      BuildAs(RobotControllerType::CPU, "CPU", {-80, RobotController::kLostBelow + 2, 0});
  // The stage holds its robots once it is empty; until then all are in it.
  match_->waves.TakeComputerRobots(
      {falling->gameObject(), thrown->gameObject(), lost->gameObject()});
  Steps(20);
  thrown->myBody->SetVelocity({0, 0, 8});
  Seconds(1.5f, kStep);
  EXPECT_TRUE(falling->isDestroyed);
  EXPECT_TRUE(thrown->isDestroyed);
  EXPECT_TRUE(lost->isDestroyed);
  EXPECT_EQ(CountRoots("TBoom"), 3);
  EXPECT_EQ(log_.Count("Stage Clearewd "), 3);
}

TEST_F(RobotCombatTest, AnyRobotCollectsADiamondForFourAndTheDiamondGoesOnce) {
  PlayerPrefs::SetInt("Diamonds", 100);
  RobotController* cpu = BuildAs(RobotControllerType::CPU, "CPU", {0, 20, 0});
  cpu->transform()->SetRotation(Quaternion::identity());
  // A diamond over the robot's body and its right blade at once.
  GameObject* gem = GameObject::Create("Gem");
  gem->transform()->SetPosition({0.6f, 20, 1.2f});
  GameObject* pickup = StaticBox("Pickup", {0.6f, 20, 1.2f}, {1, 1, 1}, "diamond");
  pickup->GetComponent<Collider>()->SetIsTrigger(true);
  pickup->transform()->SetParent(gem->transform());
  Ref<GameObject> gemRef = gem;
  Steps(1);
  EXPECT_EQ(PlayerPrefs::GetInt("Diamonds"), 104);
  EXPECT_EQ(match_->totalDiamondsCaughtThisRound, 4);
  EXPECT_FALSE(gemRef) << "the diamond's root is removed";
}

// A rocket shooter at the origin faces +z; what it attacks stands 4 m ahead, within reach.
TEST_F(RobotCombatTest, ARocketShooterFiresAtItsFireRateAndEachRocketCostsItsDamage) {
  Floor();
  Write("prefabs/effects/TRocket.json",
        R"({"name": "TRocket", "components": [{"type": "RocketScript"}]})");
  builder_->rocketPrefab = Prefab::Load("effects/TRocket");
  weapon_.isRocketShooter = true;
  weapon_.Damage = 30;
  weapon_.DPS = 5;  // one rocket a second
  RobotController* shooter = BuildAs(RobotControllerType::CPU, "CPU", {0, 0.6f, 0});
  weapon_.isRocketShooter = false;
  shooter->transform()->SetRotation(Quaternion::identity());
  RobotController* ally = BuildAs(RobotControllerType::CPU, "CPU", {0, 0.6f, 4});
  ally->transform()->SetRotation(Quaternion::identity());
  Steps(1);

  // 2.5 s of attacking: rockets leave at 0, 1 and 2 s and fly through their own side's robot.
  auto attackFor = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      shooter->Attack();
      Steps(1);
    }
  };
  attackFor(125);
  EXPECT_EQ(CountRoots("TRocket"), 3);
  Steps(150);
  EXPECT_EQ(CountRoots("TRocket"), 0) << "each flies for 3 s";
  EXPECT_FLOAT_EQ(ally->Health(), 200);

  // The same against the other side: three rockets strike, one at a time.
  ally->gameObject()->tag = "Player";
  const int sparks = CountRoots("TSpark");
  attackFor(125);
  Steps(10);
  EXPECT_FLOAT_EQ(ally->Health(), 200 - 3 * 30);
  EXPECT_EQ(CountRoots("TSpark") - sparks, 3);
  EXPECT_EQ(CountRoots("TRocket"), 0);
}

TEST_F(RobotCombatTest, ARocketStopsAtWhatIsSolidAndAShownRocketCostsNothing) {
  Floor();
  Write("prefabs/effects/TRocket.json",
        R"({"name": "TRocket", "components": [{"type": "RocketScript"}]})");
  RobotController* target = BuildAs(RobotControllerType::PLAYER, "Player", {0, 0.6f, 12});
  RobotController* shooter = BuildAs(RobotControllerType::CPU, "CPU", {0, 0.6f, -20});
  Steps(1);
  struct Case {
    const char* what;
    bool wall, harmful;
    float health;
  };
  for (const Case& k :
       {Case{"a wall between", true, true, 200}, Case{"shown only", false, false, 200},
        Case{"a strike", false, true, 190}}) {
    SCOPED_TRACE(k.what);
    GameObject* wall = k.wall ? StaticBox("Wall", {0, 0.6f, 6}, {4, 2, 0.4f}, "wall") : nullptr;
    GameObject* rocket =
        Instantiate(Prefab::Load("effects/TRocket"), {0, 0.7f, 0}, Quaternion::identity());
    auto* script = rocket->GetComponent<RocketScript>();
    shooter->myStats.Damage = 10;
    script->shooter = shooter;
    script->harmful = k.harmful;
    Ref<GameObject> flying = rocket;
    Steps(20);
    EXPECT_FALSE(flying) << "it burst on what it met";
    EXPECT_FLOAT_EQ(target->Health(), k.health);
    if (wall) Destroy(wall);
    Steps(1);
  }
}

}  // namespace
}  // namespace ra::game
