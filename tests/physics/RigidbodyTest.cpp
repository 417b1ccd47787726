// Rigid bodies on their own: gravity, force modes, constraints, kinematic bodies, the centre
// of mass, scripts moving the Transform, sleeping, spin limits and fast bodies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace ra::test {
namespace {

// Drops, pushes, spins and teleports bodies and checks their poses and velocities against values
// worked out by hand. A test builds its props, advances the world with Steps at 0.02 s each, then
// reads the result back from the Transform and the Rigidbody. Pushes wait for the next step, so a
// step must come between adding one and reading its effect. Step counts, masses and sizes are
// therefore part of the expected numbers: changing one means working out the bounds again. Contact
// history comes from ContactLog, and FloorScenes supplies the scenes for the test that changes
// scene.
class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnTheFloor) {
  Floor();
  GameObject* box = Box("Box", {0, 3, 0});
  Steps(1);
  // One step of 0.02 s from rest: v = g·dt.
  EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.02f, 1e-4f);
  // The 2.5 m drop takes about 0.71 s, some 36 steps; the rest of the 150 let the box settle
  // before its height and speed are read.
  Steps(150);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.0f, 0.05f);
}

TEST_F(RigidbodyTest, BallsRestOnBoxesAndAWallStopsOneRolledAtIt) {
  // Balls meet boxes in closed form: the contact must hold them on a box's top face and at a
  // side face, neither sunk in nor pushed off.
  Floor();
  StaticBox("Block", {-3, 0.5f, 0}, {1, 1, 1});  // top at y = 1
  StaticBox("Wall", {3, 1, 0}, {1, 2, 20});      // face at x = 2.5
  auto ball = [this](const char* name, Vector3 at, Vector3 velocity) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    g->AddComponent<SphereCollider>()->SetRadius(0.25f);
    g->AddComponent<Rigidbody>()->SetVelocity(velocity);
    return g;
  };
  GameObject* onFloor = ball("OnFloor", {0, 2, 5}, {});
  GameObject* onBlock = ball("OnBlock", {-3, 3, 0}, {});
  GameObject* rolled = ball("Rolled", {0, 0.25f, 0}, {4, 0, 0});
  Steps(200);
  EXPECT_NEAR(onFloor->transform()->position().y, 0.25f, 0.02f);
  EXPECT_NEAR(onBlock->transform()->position().y, 1.25f, 0.02f);
  EXPECT_NEAR(onBlock->transform()->position().x, -3.0f, 0.02f);
  // The ball's centre stops one radius before the face, 2.5 − 0.25 = 2.25, and 0.02 m of sinking
  // in is allowed.
  EXPECT_LE(rolled->transform()->position().x, 2.27f) << "it stops at the wall's face";
  EXPECT_GT(rolled->transform()->position().x, 0.0f);
  EXPECT_NEAR(rolled->transform()->position().y, 0.25f, 0.02f);
}

TEST_F(RigidbodyTest, ForceModesGiveTheirVelocityChangeInOneStep) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s after one step of (1, 0, 0) on 2 kg
  };
  // Force and Impulse divide by the 2 kg mass, the other two ignore it; Force and Acceleration
  // also act over the 0.02 s step. So 1 N gives 1 / 2 · 0.02 = 0.01 m/s, while an impulse of 1
  // gives 1 / 2 = 0.5 m/s at once.
  const Case cases[] = {{ForceMode::Force, 0.5f * 0.02f},
                        {ForceMode::Acceleration, 0.02f},
                        {ForceMode::Impulse, 0.5f},
                        {ForceMode::VelocityChange, 1.0f}};
  for (const Case& c : cases) {
    GameObject* g = Box("Box", {0, 0, 0}, {1, 1, 1}, 2);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(1);
    rb->AddForce({1, 0, 0}, c.mode);
    EXPECT_EQ(rb->velocity().x, 0.0f) << "pushes wait for the step";
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    // Nothing is added before this step, so a push that was kept would show: Force would reach
    // 0.02 m/s instead of staying at 0.01.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "a push lasts one step only";
    // The next case puts its box at the same place, so this one is destroyed and a frame run
    // first.
    Destroy(g);
    Steps(1);
  }
}

TEST_F(RigidbodyTest, ForcesAddedBetweenStepsAddUp) {
  auto* rb = Box("Box", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Steps(1);
  rb->AddForce({10, 0, 0});
  rb->AddForce({10, 0, 0});
  Steps(1);
  // Both pushes count: 20 N on 1 kg for 0.02 s is 0.4 m/s. If the second replaced the first it
  // would be 0.2.
  EXPECT_NEAR(rb->velocity().x, 20 * 0.02f, 1e-5f);
}

TEST_F(RigidbodyTest, ForceAtTheCentreOfMassDoesNotTurnButOffCentreDoes) {
  GameObject* a = Box("A", {0, 0, 0});
  GameObject* b = Box("B", {5, 0, 0});
  for (GameObject* g : {a, b}) g->GetComponent<Rigidbody>()->SetUseGravity(false);
  Steps(1);
  a->GetComponent<Rigidbody>()->AddForceAtPosition({0, 0, 50}, {0, 0, 0});
  b->GetComponent<Rigidbody>()->AddForceAtPosition({0, 0, 50}, {5.5f, 0, 0});
  Steps(1);
  EXPECT_NEAR(a->GetComponent<Rigidbody>()->angularVelocity().magnitude(), 0, 1e-6f);
  // r × F = (0.5, 0, 0) × (0, 0, 50) = (0, −25, 0): a push at +x toward +z turns about −y.
  EXPECT_LT(b->GetComponent<Rigidbody>()->angularVelocity().y, -0.1f);
  // Where a force is applied changes only the turning: both boxes gain 50 / 1 · 0.02 = 1 m/s along
  // z.
  EXPECT_NEAR(b->GetComponent<Rigidbody>()->velocity().z,
              a->GetComponent<Rigidbody>()->velocity().z, 1e-5f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeTheirAxes) {
  auto* rb = Box("Box", {0, 5, 0})->GetComponent<Rigidbody>();
  // Gravity stays on, so the frozen y axis has to hold against it as well as against contact-free
  // drift. The z axis is left free: 10 m/s over 10 steps is 2 m, well past the 1.5 m asked for
  // below.
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  Steps(1);
  rb->AddTorque({0, 100, 0}, ForceMode::Impulse);
  rb->AddForce({0, 0, 10}, ForceMode::VelocityChange);
  Steps(10);
  EXPECT_FLOAT_EQ(rb->transform()->position().y, 5.0f);
  EXPECT_EQ(rb->angularVelocity(), Vector3::zero());
  EXPECT_GT(rb->transform()->position().z, 1.5f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  Floor();
  GameObject* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1}, 1);
  auto* kin = pusher->GetComponent<Rigidbody>();
  kin->SetIsKinematic(true);
  GameObject* box = Box("Box", {0, 0.5f, 0});
  for (int i = 0; i < 100; ++i) {
    // Moving 0.04 m a frame is 2 m/s. The pusher touches the box when its centre reaches x = −1,
    // at i = 50, and ends at x = 0.96, so its front face finishes at 1.46, beyond where the box's
    // centre began.
    pusher->transform()->SetPosition({-3 + 0.04f * static_cast<float>(i), 0.5f, 0});
    Steps(1);
  }
  EXPECT_FLOAT_EQ(pusher->transform()->position().y, 0.5f) << "no gravity on kinematic bodies";
  EXPECT_GT(box->transform()->position().x, 0.5f) << "the box was pushed along";
}

TEST_F(RigidbodyTest, ScriptMovingTheTransformMovesTheBody) {
  Floor();
  GameObject* box = Box("Box", {0, 0.5f, 0});
  Steps(60);
  // The box has settled on the floor by now, so this move has to override the pose of a body at
  // rest. One step of falling costs only about 4 mm, which is why y must still be above 3.9 after
  // it.
  box->transform()->SetPosition({10, 4, 0});
  box->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
  Steps(1);
  EXPECT_NEAR(box->transform()->position().x, 10, 1e-4f);
  EXPECT_GT(box->transform()->position().y, 3.9f) << "it falls from the new place";
  EXPECT_NEAR(box->transform()->eulerAngles().y, 45, 0.01f);
  Steps(120);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->transform()->position().x, 10, 0.01f);
}

TEST_F(RigidbodyTest, CentreOfMassMovesTheBodyOriginButNotTheObject) {
  GameObject* g = Box("Box", {1, 2, 3});
  auto* rb = g->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Steps(1);
  EXPECT_EQ(rb->centerOfMass(), Vector3::zero());
  rb->SetCenterOfMass({0, -0.4f, 0});
  // With gravity off nothing acts on the box, so any movement over these steps could only come
  // from shifting the centre of mass. The world centre is 2 − 0.4 = 1.6 high.
  Steps(5);
  EXPECT_TRUE(Vector3::Approximately(g->transform()->position(), {1, 2, 3}, 1e-5f));
  EXPECT_TRUE(Vector3::Approximately(rb->worldCenterOfMass(), {1, 1.6f, 3}, 1e-5f));
  // A push through the new centre does not turn the box.
  rb->AddForceAtPosition({5, 0, 0}, {0, 1.6f, 3});
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-5f);
}

TEST_F(RigidbodyTest, LowCentreOfMassRightsATippedBox) {
  Floor();
  GameObject* g = Box("Box", {0, 0.8f, 0}, {1, 1, 1}, 10);
  // Tipped by 40°, the lowest edge is about 0.70 m below the object's origin, so the box starts
  // some 0.1 m clear of the floor.
  g->transform()->SetRotation(Quaternion::Euler(0, 0, 40));
  // The centre of mass is 0.05 m above the bottom face, so the box would have to lean about 84°
  // (atan(0.5 / 0.05)) to go over its edge, against 45° with a centred mass.
  g->GetComponent<Rigidbody>()->SetCenterOfMass({0, -0.45f, 0});
  Steps(200);
  EXPECT_LT(Quaternion::Angle(g->transform()->rotation(), Quaternion::identity()), 3.0f);
}

TEST_F(RigidbodyTest, SpinIsClampedToMaxAngularVelocity) {
  auto* rb = Box("Box", {0, 0, 0})->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetAngularVelocity({0, 600, 0});
  // The limit applies as soon as the velocity is set, with no step between. The torque further
  // down is clamped by the step instead, against the raised limit.
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-4f);
  rb->maxAngularVelocity = 50;
  rb->AddTorque({0, 1000, 0}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 50.0f, 1e-3f);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndWakesWhenPushedOrWhenItsFloorGoes) {
  GameObject* floor = Floor();
  auto* rb = Box("Box", {0, 0.5f, 0})->GetComponent<Rigidbody>();
  Steps(250);
  ASSERT_TRUE(rb->IsSleeping());
  rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_FALSE(rb->IsSleeping());
  Steps(250);
  ASSERT_TRUE(rb->IsSleeping());
  floor->GetComponent<BoxCollider>()->SetEnabled(false);
  // Ten steps are 0.2 s of falling, about 0.2 m off a height of 0.5 m. The bound of 0.3 leaves
  // little room, so the body has to wake almost at once.
  Steps(10);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(rb->transform()->position().y, 0.3f) << "it fell once its floor was gone";
}

TEST_F(RigidbodyTest, BodyGainingAndLosingCollidersStandsOnWhatItHas) {
  // A crate on the floor grows a foot below it, loses it again, then loses its own box.
  Floor();
  GameObject* crate = Box("Crate", {0, 0.5f, 0});
  auto* log = crate->AddComponent<ContactLog>();
  Steps(30);
  // Casts down from 2 m above the crate's origin and compares the first collider met. While the
  // crate's own box is enabled the ray finds that box, so "Crate" shows that queries still see it;
  // "Floor" shows that the ray passes where the box was.
  auto standsOn = [&](const char* what) {
    RaycastHit hit;
    return Physics::Raycast(crate->transform()->position() + Vector3{0, 2, 0}, Vector3::down(),
                            hit) &&
           hit.collider->gameObject()->name == what;
  };
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  EXPECT_TRUE(standsOn("Crate"));
  ASSERT_NE(log->First("CollisionEnter"), nullptr);
  EXPECT_EQ(log->First("CollisionEnter")->collision.contacts.at(0).thisCollider,
            crate->GetComponent<BoxCollider>());

  GameObject* foot = GameObject::Create("Foot", crate->transform());
  // The foot reaches from 0.5 to 1.0 m below the crate's centre. The crate is resting at y = 0.5,
  // so the foot starts sunk 0.5 m into the floor and the contact has to lift the crate to y = 1.0.
  foot->transform()->SetLocalPosition({0, -0.75f, 0});
  foot->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  Steps(60);
  EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.03f) << "lifted onto its foot";
  EXPECT_EQ(log->entries.back().collision.contacts.at(0).thisCollider,
            foot->GetComponent<BoxCollider>());

  foot->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(60);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f) << "back on its box";
  EXPECT_TRUE(standsOn("Crate"));

  crate->GetComponent<BoxCollider>()->SetEnabled(false);
  // The count is bounded both ways. After 0.6 s the crate has fallen about 1.8 m to y ≈ −1.3,
  // below the −1.0 asked for, yet the ray still starts at about y = 0.7, above the floor. Many
  // more steps would start it below the floor's top.
  Steps(30);
  EXPECT_LT(crate->transform()->position().y, -1.0f) << "nothing left to stand on";
  EXPECT_TRUE(standsOn("Floor"));
}

// Scenes built in code: each has a floor with its top at y = 0.
class FloorScenes : public SceneSource {
 public:
  // The prepared name is only a payload; Activate reads neither argument and builds the same floor
  // whatever the scene is called.
  std::shared_ptr<const void> Prepare(const std::string& name, LoadProgress&) override {
    return std::make_shared<std::string>(name);
  }
  void Activate(const std::string&, std::shared_ptr<const void>) override {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
  }
};

TEST_F(RigidbodyTest, KeptBodyLandsInTheNextSceneWithItsSettings) {
  SceneManager::SetBuildList({"Loading", "Main"});
  SceneManager::SetSource(std::make_shared<FloorScenes>());
  // The source is set through a static call and outlives the test body. Clearing it in a
  // destructor also covers the early return of a failed ASSERT.
  struct Unset {
    ~Unset() { SceneManager::SetSource(nullptr); }
  } unset;
  engine().LoadSceneNow(1);
  GameObject* kept = Box("Kept", {0, 0.5f, 0});
  DontDestroyOnLoad(kept);
  auto* log = kept->AddComponent<ContactLog>();
  Steps(20);
  ASSERT_EQ(log->Changes(), (std::vector<std::string>{"CollisionEnter:Floor"}));

  // A value other than the usual −9.81 shows whether gravity was carried over: one step then
  // changes the speed by −0.1 m/s, not −0.196.
  Physics::SetGravity({0, -5, 0});
  SceneManager::LoadScene("Main");
  Steps(1);  // the new scene replaces the old one at the end of this frame
  EXPECT_EQ(Physics::gravity(), (Vector3{0, -5, 0}));
  // Lifted clear of the floor, the box is in free fall while its change of speed is measured;
  // resting on the floor it would show none.
  kept->transform()->SetPosition({0, 3, 0});
  const float v = kept->GetComponent<Rigidbody>()->velocity().y;
  Steps(1);
  EXPECT_NEAR(kept->GetComponent<Rigidbody>()->velocity().y - v, -5 * 0.02f, 1e-4f)
      << "the new world has the gravity the old one had";
  Steps(100);
  EXPECT_NEAR(kept->transform()->position().y, 0.5f, 0.02f) << "on the new scene's floor";
  // The old floor went with its world: no exit from it, one enter on the new one.
  EXPECT_EQ(log->Changes(),
            (std::vector<std::string>{"CollisionEnter:Floor", "CollisionEnter:Floor"}));
}

TEST_F(RigidbodyTest, HugePushIsStoppedByAThinWall) {
  // The game pushes robots off walls with 650,000 N: 13 m/s on a tonne in one step, more than
  // the 0.2 m wall ahead is thick.
  Floor();
  StaticBox("Wall", {3.1f, 1, 0}, {0.2f, 2, 4});
  GameObject* g = Box("Robot", {0, 0.5f, 0}, {1.6f, 0.8f, 1.6f}, 1000);
  auto* rb = g->GetComponent<Rigidbody>();
  // The robot starts with its underside 0.1 m above the floor; these steps let it land, so the
  // push acts on a body already standing.
  Steps(20);
  rb->AddForce({650000, 0, 0});
  float maxSpeed = 0;
  int arrived = -1;  // the step it reached the wall
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    maxSpeed = std::max(maxSpeed, rb->velocity().magnitude());
    // Contact is at x = 3.0 − 0.8 = 2.2, so 2.1 counts as arrived just before the wall stops it.
    // Only the first such step is kept.
    if (arrived < 0 && g->transform()->position().x > 2.1f) arrived = i;
    ASSERT_LT(g->transform()->position().x, 3.0f - 0.8f + 0.05f) << "step " << i;
  }
  EXPECT_LT(maxSpeed, 13.5f);
  // 2.1 m at about 12.5 m/s: the sweeps hold it at the wall, never on the floor it slides on.
  EXPECT_GE(arrived, 7);
  EXPECT_LE(arrived, 9);
  EXPECT_LT(rb->velocity().magnitude(), 1.0f);
}

TEST_F(RigidbodyTest, ReenabledBodyStartsAtRestWhereItsObjectIs) {
  GameObject* g = Box("Box", {0, 10, 0});
  Steps(20);
  // After 20 steps the box is falling at about 3.9 m/s. That speed must not survive: one step
  // after waking gives −0.196 m/s from rest, but would give about −4.1 if it were kept.
  g->SetActive(false);
  const float y = g->transform()->position().y;
  Steps(20);
  EXPECT_EQ(g->transform()->position().y, y) << "an inactive body does not move";
  g->SetActive(true);
  EXPECT_EQ(g->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
  Steps(1);
  EXPECT_NEAR(g->GetComponent<Rigidbody>()->velocity().y, -9.81f * 0.02f, 1e-4f);
}

}  // namespace
}  // namespace ra::test
