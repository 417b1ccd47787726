// The shipped robot content: every catalogue part builds into a robot that stands on its
// wheels, carries live weapons with a "hit" swing, and a bar that reads right; the effects
// remove themselves; and on a flat arena a computer robot drives to a resting player's robot
// and wears its health down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/GameFixture.h"
#include "game/behaviours/BlobShadow.h"
#include "game/robot/Damage.h"
#include "game/robot/RobotBuilder.h"
#include "game/robot/RobotController.h"
#include "game/robot/WeaponCollisionDetector.h"
#include "game/robot/WeaponManager.h"
#include "game/state/PartCatalogue.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Strings.h"
#include "platform/install/InstallLayout.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace ra::game {
namespace {

class RobotContentTest : public test::GameFixture {
 protected:
  static constexpr float kStep = 0.02f;

  RobotContentTest() {
    Content::SetRoot(install::ContentDir());
    EXPECT_TRUE(Content::LoadProject());
    InstallPhysics(engine());
    RenderSystem::Install(engine());
    catalogue_ = PartCatalogue::Load("catalogue.json");
    builder_ = Make<RobotBuilder>("RobotBuilder", [](RobotBuilder& b) {
      b.health = Prefab::Load("robot/HealthBar");
      b.explisionPS = Prefab::Load("effects/Explosion");
      b.collisionPS = Prefab::Load("effects/Sparks");
    });
    match_ = Make<GameplayManager>("GameplayManager");
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    Steps(1);
    log_.Clear();  // the match manager's start, with no arenas in this scene
  }
  ~RobotContentTest() override { Content::SetRoot(install::ContentDir()); }

  void Steps(int n) { Frames(n, kStep); }
  RobotController* Build(std::size_t body, std::size_t weapon, std::size_t wheels, Vector3 at) {
    GameObject* root = builder_->createRobot(catalogue_.bodies[body], catalogue_.weapons[weapon],
                                             catalogue_.wheels[wheels], at, false, true);
    return root->GetComponent<RobotController>();
  }
  RobotController* As(RobotController* c, RobotControllerType type, const char* tag) {
    c->SetControllerType(type);
    c->gameObject()->tag = tag;
    c->gameObject()->layer = LayerMask::NameToLayer(tag);
    return c;
  }

  PartCatalogue catalogue_;
  RobotBuilder* builder_;
  GameplayManager* match_;
};

TEST_F(RobotContentTest, EveryPartBuildsARobotThatStandsOnItsWheelsWithLiveWeapons) {
  const std::size_t n =
      std::max({catalogue_.bodies.size(), catalogue_.weapons.size(), catalogue_.wheels.size()});
  ASSERT_GE(n, 10u);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t b = i % catalogue_.bodies.size();
    const std::size_t w = i % catalogue_.weapons.size();
    const std::size_t h = i % catalogue_.wheels.size();
    SCOPED_TRACE(testing::Message()
                 << "body " << b + 1 << " weapon " << w + 1 << " wheels " << h + 1);
    RobotController* c = Build(b, w, h, {0, 1.5f, 0});
    EXPECT_FALSE(log_.HasErrors());
    EXPECT_EQ(c->healthText->text,
              Str(2 * catalogue_.bodies[b].BodyHealth, "/", 2 * catalogue_.bodies[b].BodyHealth));
    EXPECT_EQ(c->DamageText->text, Str(catalogue_.weapons[w].Damage));
    EXPECT_EQ(c->throbackForceText->text, Str(catalogue_.bodies[b].ThrowBackForce));

    // A weapon set that swings: a manager, a "hit" state whose clip re-arms the swing at its
    // end, and a trigger on each side's first child reporting to this robot.
    WeaponManager* weapons = c->GetComponentInChildren<WeaponManager>();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->isSingleWeapon, catalogue_.weapons[w].isSingleWeapon);
    auto* animator = weapons->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    auto hit = std::find_if(animator->states.begin(), animator->states.end(),
                            [](const Animator::State& s) { return s.name == "hit"; });
    ASSERT_NE(hit, animator->states.end());
    auto clip = AnimationClip::Load(hit->clip);
    ASSERT_NE(clip, nullptr);
    ASSERT_FALSE(clip->events.empty());
    EXPECT_EQ(clip->events.back().method, "AllowHittingAgain");
    EXPECT_FLOAT_EQ(clip->events.back().time, clip->length);
    for (const char* side : {"WL", "WR"}) {
      Transform* blade = weapons->transform()->Find(side)->GetChild(0);
      EXPECT_EQ(blade->gameObject()->tag, "weapon");
      auto* trigger = blade->GetComponent<Collider>();
      ASSERT_NE(trigger, nullptr) << side;
      EXPECT_TRUE(trigger->isTrigger());
      ASSERT_NE(blade->GetComponent<WeaponCollisionDetector>(), nullptr);
    }

    // The visible wheels, by the names the multiplayer set-up looks the front ones up by.
    for (const auto& [wheel, name] : {std::pair{&c->myParts.wheelFL, "FL (1)"},
                                      {&c->myParts.wheelFR, "FR (1)"},
                                      {&c->myParts.wheelBL, "BL (1)"},
                                      {&c->myParts.wheelBR, "BR (1)"}})
      EXPECT_EQ((*wheel)->transform()->GetChild(0)->gameObject()->name, name);

    // Settled, it rides on its wheels: upright, the hull clear of the floor.
    Steps(100);
    EXPECT_GT(c->transform()->up().y, 0.99f);
    EXPECT_LT(c->myBody->velocity().magnitude(), 0.05f);
    const float halfHeight = c->myParts.bodyRef->GetComponent<BoxCollider>()->size().y / 2;
    EXPECT_GT(c->transform()->position().y - halfHeight, 0.05f);

    // A swing runs and ends by itself.
    weapons->Hit();
    EXPECT_TRUE(weapons->hitting());
    Steps(static_cast<int>(clip->length / kStep) + 5);
    EXPECT_FALSE(weapons->hitting());
    Destroy(c->gameObject());
    Steps(1);
  }
}

TEST_F(RobotContentTest, ExplosionAndSparksLiveBriefly) {
  RobotController* c = Build(0, 0, 0, {0, 0.8f, 0});
  Steps(1);
  GameObject* wall = GameObject::Create("Wall");
  wall->tag = "wall";
  Collision hit;
  hit.gameObject = wall;
  hit.transform = wall->transform();
  hit.contacts.push_back(ContactPoint{{0, 0.8f, 1.5f}, {0, 0, -1}});
  c->OnCollisionEnter(hit);
  c->SetHealth(0);
  EXPECT_EQ(CountRoots("Sparks"), 1);
  EXPECT_EQ(CountRoots("Explosion"), 1);
  Seconds(3, kStep);
  EXPECT_EQ(CountRoots("Sparks"), 0);
  EXPECT_EQ(CountRoots("Explosion"), 0);
}

// A computer robot 10 units from a resting player's robot, facing away from it, turns, drives
// to it and attacks; the player's health falls.
TEST_F(RobotContentTest, AComputerRobotHuntsDownAPlayerAtRest) {
  RobotController* player = As(Build(0, 0, 0, {0, 0.8f, 0}), RobotControllerType::PLAYER, "Player");
  player->ImproveControls();
  RobotController* cpu = As(Build(0, 0, 0, {10, 0.8f, 0}), RobotControllerType::CPU, "CPU");
  cpu->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // away from the player
  cpu->otherPlayer = player->transform();
  match_->waves.TakePlayerRobot(player->gameObject());
  match_->waves.TakeComputerRobots({cpu->gameObject()});
  match_->results.BeginRound();

  const float full = player->Health();
  float closest = 10;
  bool attacked = false;
  for (int step = 0; step < 50 * 12 && player->Health() >= full; ++step) {
    Steps(1);
    closest = std::min(
        closest, Vector3::Distance(cpu->transform()->position(), player->transform()->position()));
    attacked = attacked || cpu->GetComponentInChildren<WeaponManager>()->hitting();
  }
  EXPECT_LT(closest, 4.5f);
  EXPECT_TRUE(attacked);
  EXPECT_LT(player->Health(), full);
  EXPECT_GT(cpu->transform()->up().y, 0.5f) << "still on its wheels";
}

// The same body three times: only the player's own robot keeps its colours and the marker, so
// no computer robot and no opponent's copy looks like it.
TEST_F(RobotContentTest, OnlyThePlayersOwnRobotHasItsColoursAndTheMarker) {
  auto look = [](RobotController* c) {
    Transform* hull = c->myParts.bodyRef->transform()->Find("Hull");
    return hull->GetComponent<MeshRenderer>()->material()->color();
  };
  auto marked = [](RobotController* c) {
    return c->myParts.indicator->GetComponent<MeshRenderer>()->enabled();
  };
  RobotController* own = As(Build(0, 0, 0, {0, 1.5f, 0}), RobotControllerType::PLAYER, "Player");
  RobotController* cpu = As(Build(0, 0, 0, {6, 1.5f, 0}), RobotControllerType::CPU, "CPU");
  RobotController* copy =
      As(Build(0, 0, 0, {-6, 1.5f, 0}), RobotControllerType::OTHERPLAYER, "OtherPlayer");
  const Color colour = look(own);
  EXPECT_TRUE(marked(own));
  EXPECT_FALSE(marked(cpu));
  EXPECT_FALSE(marked(copy));
  const Color darker = look(cpu), redder = look(copy);
  EXPECT_NEAR(darker.r, colour.r * RobotController::kComputerTint.r, 1e-4f);
  EXPECT_NEAR(darker.g, colour.g * RobotController::kComputerTint.g, 1e-4f);
  EXPECT_NEAR(redder.g, colour.g * RobotController::kOpponentTint.g, 1e-4f);
  EXPECT_NEAR(redder.r, colour.r, 1e-4f);
  EXPECT_NE(darker, colour);
  EXPECT_NE(redder, colour);
}

TEST_F(RobotContentTest, AHitRobotFlashesForAMomentUnlessEffectsAreOff) {
  RobotController* robot = As(Build(0, 0, 0, {0, 1.5f, 0}), RobotControllerType::CPU, "CPU");
  Material* hull =
      robot->myParts.bodyRef->transform()->Find("Hull")->GetComponent<MeshRenderer>()->material();
  const Color own = hull->color();
  ApplyDamage(*robot, DamageSource::Wall, *robot);
  EXPECT_TRUE(robot->flashing());
  EXPECT_GT(hull->color().g, own.g) << "brighter while it flashes";
  Seconds(RobotController::kFlashSeconds + 0.05f);
  EXPECT_FALSE(robot->flashing());
  EXPECT_EQ(hull->color(), own);

  RenderSystem::SetEffectsEnabled(false);
  ApplyDamage(*robot, DamageSource::Wall, *robot);
  EXPECT_FALSE(robot->flashing());
  EXPECT_EQ(hull->color(), own);
  RenderSystem::SetEffectsEnabled(true);
}

// The floor's top is at y 0 (the fixture's floor); the disc follows its owner's height.
TEST_F(RobotContentTest, ABlobShadowLiesOnTheFloorUnderItsOwnerAndFadesWithHeight) {
  GameObject* owner = GameObject::Create("Gem");
  GameObject* disc = Instantiate(Prefab::Load("robot/Shadow"), owner->transform());
  ASSERT_TRUE(disc);
  auto* shadow = disc->GetComponent<BlobShadow>();
  auto* renderer = disc->GetComponent<MeshRenderer>();
  struct Case {
    Vector3 at;
    bool shown;
  };
  for (const Case& k : {Case{{2, 3, 1}, true}, Case{{2, 0.5f, 1}, true}, Case{{300, 3, 0}, false},
                        Case{{2, 20, 1}, false}}) {
    SCOPED_TRACE(testing::Message() << k.at.x << " " << k.at.y);
    owner->transform()->SetPosition(k.at);
    Steps(1);
    EXPECT_EQ(shadow->shown(), k.shown);
    EXPECT_EQ(renderer->enabled(), k.shown);
    if (!k.shown) continue;
    const Vector3 p = disc->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-3f);
    EXPECT_NEAR(p.y, BlobShadow::kLift, 1e-3f);
    EXPECT_NEAR(renderer->material()->color().a,
                shadow->darkness * (1 - k.at.y / BlobShadow::kFadeHeight), 1e-3f);
  }

  // A frame that draws nothing casts no ray: the disc keeps its place on its owner, and
  // catches up once drawn.
  owner->transform()->SetPosition({2, 3, 1});
  Steps(1);
  const Vector3 kept = disc->transform()->localPosition();
  RenderSystem::Current()->SetDrawing(false);
  owner->transform()->SetPosition({-3, 1, 2});
  Steps(1);
  EXPECT_EQ(disc->transform()->localPosition(), kept);
  EXPECT_NEAR(renderer->material()->color().a, shadow->darkness * (1 - 3 / BlobShadow::kFadeHeight),
              1e-3f);
  RenderSystem::Current()->SetDrawing(true);
  Steps(1);
  EXPECT_NEAR(disc->transform()->position().y, BlobShadow::kLift, 1e-3f);
  EXPECT_NEAR(renderer->material()->color().a, shadow->darkness * (1 - 1 / BlobShadow::kFadeHeight),
              1e-3f);
}

}  // namespace
}  // namespace ra::game
