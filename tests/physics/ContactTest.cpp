// Contact callbacks: what each side hears and when, and handlers that change the world
// while contacts are being delivered.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace ra::test {
namespace {

// Adds two builders to the fixture. Both return the object before any step has run, so a test can
// still attach logs, move it or change its layer first.
class ContactTest : public PhysicsTest {
 protected:
  // A body that glides along +x at `speed` without gravity, starting at x.
  GameObject* Glider(const char* name, float x, float speed) {
    // The box is 0.5 m wide, so its faces lie 0.25 m from its centre. The distances and step
    // counts in the tests below build on that.
    GameObject* g = Box(name, {x, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = g->GetComponent<Rigidbody>();
    // Every glider starts at y = 0, level with its target. With gravity on it would drop below the
    // target before reaching it.
    rb->SetUseGravity(false);
    rb->SetVelocity({speed, 0, 0});
    return g;
  }
  // A trigger without a Rigidbody: it reports overlaps with bodies but stops nothing.
  GameObject* Trigger(const char* name, Vector3 at, Vector3 size = {1, 1, 1}) {
    GameObject* t = StaticBox(name, at, size);
    t->GetComponent<BoxCollider>()->SetIsTrigger(true);
    return t;
  }
};

using Changes = std::vector<std::string>;

TEST_F(ContactTest, DroppedBoxEntersOnceWithItsContactOnTheFloorAndNormalUp) {
  GameObject* floor = Floor();
  GameObject* box = Box("Box", {0, 2, 0});
  auto* boxLog = box->AddComponent<ContactLog>();
  auto* floorLog = floor->AddComponent<ContactLog>();
  Steps(100);
  EXPECT_EQ(boxLog->Changes(), Changes{"CollisionEnter:Floor"});
  EXPECT_EQ(floorLog->Changes(), Changes{"CollisionEnter:Box"});
  // 100 steps are two seconds. The fall uses up only the first part, which leaves well over 50
  // steps of resting contact.
  EXPECT_GT(boxLog->Count("CollisionStay"), 50);

  // This refers to an entry inside the log, so it must not be used after further steps, which may
  // add entries and move them.
  const Collision& c = boxLog->First("CollisionEnter")->collision;
  ASSERT_FALSE(c.contacts.empty());
  for (const ContactPoint& p : c.contacts) {
    // It lands at 6 m/s, 12 cm a step: the first contact may sit a few cm deep.
    EXPECT_NEAR(p.point.y, 0.0f, 0.1f);
    // Only the upper side is bounded, so an overlapping contact passes while one that hangs
    // clearly above the floor does not.
    EXPECT_LE(p.separation, 0.02f);
    EXPECT_TRUE(Vector3::Approximately(p.normal, Vector3::up(), 1e-3f)) << p.normal;
    EXPECT_EQ(p.thisCollider, box->GetComponent<BoxCollider>());
    EXPECT_EQ(p.otherCollider, floor->GetComponent<BoxCollider>());
  }
  // The floor was built without a Rigidbody, so the box sees no body on the other side.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_GT(c.relativeVelocity.y, 5.0f) << "seen from the falling box, the floor comes up";
  EXPECT_GT(c.impulse.y, 0.0f) << "the floor pushes the box up";
  // The floor's side sees the box's body, and the normal turned toward the floor.
  const Collision& f = floorLog->First("CollisionEnter")->collision;
  EXPECT_EQ(f.rigidbody, box->GetComponent<Rigidbody>());
  EXPECT_TRUE(Vector3::Approximately(f.contacts.at(0).normal, Vector3::down(), 1e-3f));
}

TEST_F(ContactTest, BodyCrossingATriggerGetsOneEnterStaysAndOneExit) {
  GameObject* trigger = Trigger("Zone", {0, 0, 0});
  GameObject* glider = Glider("Glider", -3, 3);
  auto* zoneLog = trigger->AddComponent<ContactLog>();
  auto* gliderLog = glider->AddComponent<ContactLog>();
  // The edges meet at x = -0.75, after 2.25 m or 0.75 s, and part at x = 0.75, after 3.75 m or
  // 1.25 s. That is step 63 at the latest, so 100 steps cover the whole crossing.
  Steps(100);
  EXPECT_EQ(zoneLog->Changes(), (Changes{"TriggerEnter:Glider", "TriggerExit:Glider"}));
  EXPECT_EQ(gliderLog->Changes(), (Changes{"TriggerEnter:Zone", "TriggerExit:Zone"}));
  // 1.5 m of overlap at 3 m/s is about 25 steps.
  EXPECT_NEAR(gliderLog->Count("TriggerStay"), 24, 3);
  EXPECT_EQ(gliderLog->Count("CollisionEnter"), 0) << "a trigger is not a collision";
  EXPECT_NEAR(glider->GetComponent<Rigidbody>()->velocity().x, 3, 1e-4f) << "and does not push";
}

// Contacts go only to behaviours that handle them: one that handles a single message, or that
// has its handlers from a class it comes from, is not passed over.
class ExitOnly : public Behaviour {
 public:
  int exits = 0;
  void OnTriggerExit(Collider*) override { ++exits; }
};
class InheritedLog : public ContactLog {};

TEST_F(ContactTest, HandlersOfTheTypeOrOfAClassItComesFromAllHear) {
  GameObject* trigger = Trigger("Zone", {0, 0, 0});
  GameObject* glider = Glider("Glider", -3, 3);
  auto* exitOnly = glider->AddComponent<ExitOnly>();
  auto* inherited = trigger->AddComponent<InheritedLog>();
  Steps(100);
  EXPECT_EQ(exitOnly->exits, 1);
  EXPECT_EQ(inherited->Changes(), (Changes{"TriggerEnter:Glider", "TriggerExit:Glider"}));
}

// A pickup made of thousands of colliders would pair each of them with everything it overlaps.
TEST_F(ContactTest, ABodyCarriesAtMost64CollidersAndSaysSoOnce) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* body = Box("Heap", {0, 20, 0}, {0.1f, 0.1f, 0.1f});
  body->GetComponent<Rigidbody>()->SetUseGravity(false);
  // 63 more colliders far above the zone, then two in it that are over the limit.
  for (int i = 0; i < 65; ++i) {
    // Box() already gave the body one collider, so the 63 parts fill the limit: 1 + 63 = 64. The
    // rounds i = 63 and i = 64 add the two extras.
    GameObject* part = GameObject::Create(i < 63 ? "Part" : "Extra", body->transform());
    // The position is in world space, so the extras land in the zone at y = 0 although their
    // parent hangs at y = 20.
    part->transform()->SetPosition({0, i < 63 ? 20.0f : 0.0f, 0});
    // Flags alternate, so of the two extras one is solid (i = 63) and one is a trigger (i = 64).
    // Both kinds have to be left out.
    part->AddComponent<BoxCollider>()->SetIsTrigger(i % 2 == 0);
  }
  Steps(3);
  EXPECT_EQ(zoneLog->Count("TriggerEnter"), 0) << "the colliders past the limit are not there";
  // Comparing the whole log proves that there is a single message, though two colliders are over
  // the limit and three steps ran. It names the first one left out.
  EXPECT_EQ(log_.texts(), std::vector<std::string>{
                              "physics: the body on 'Heap' has more than 64 colliders; 'Extra' "
                              "and any further ones are left out of the physics"});
}

TEST_F(ContactTest, IgnoredLayersNeitherCollideNorTrigger) {
  Physics::IgnoreLayerCollision(8, 9);
  // Asked in the opposite order to the call above: an ignored pair holds both ways round.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  GameObject* floor = Floor(0, {200, 1, 200}, 9);
  // The zone fills y from 0 to 1 right under the box, so the box is bound to pass through it on
  // its way down.
  GameObject* zone = Trigger("Zone", {0, 0.5f, 0}, {4, 1, 4});
  zone->layer = 9;
  GameObject* box = Box("Box", {0, 2, 0});
  box->layer = 8;
  auto* log = box->AddComponent<ContactLog>();
  floor->AddComponent<ContactLog>();
  // 1.2 s of free fall is about 7 m, which takes the box from y = 2 to about -5, well past the -2
  // checked below.
  Steps(60);
  EXPECT_TRUE(log->entries.empty());
  EXPECT_LT(box->transform()->position().y, -2.0f) << "fell through the floor";
  EXPECT_TRUE(floor->GetComponent<ContactLog>()->entries.empty());
}

TEST_F(ContactTest, CompoundBodyReportsToTheHitCollidersObjectAndToTheBodysObject) {
  Floor();
  GameObject* root = GameObject::Create("Robot");
  root->transform()->SetPosition({0, 2, 0});
  GameObject* left = GameObject::Create("Left", root->transform());
  left->transform()->SetLocalPosition({-1, 0, 0});
  left->AddComponent<BoxCollider>();
  GameObject* right = GameObject::Create("Right", root->transform());
  right->transform()->SetLocalPosition({1, 0.5f, 0});  // higher: never touches the floor
  right->AddComponent<SphereCollider>()->SetRadius(0.25f);
  // The only support is the left box, 1 m off the root's centre line. Free to rotate, the body
  // would tip over and bring the right sphere down to the floor.
  root->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* rootLog = root->AddComponent<ContactLog>();
  auto* leftLog = left->AddComponent<ContactLog>();
  auto* rightLog = right->AddComponent<ContactLog>();
  Steps(100);
  EXPECT_EQ(rootLog->Changes(), Changes{"CollisionEnter:Floor"});
  EXPECT_EQ(leftLog->Changes(), Changes{"CollisionEnter:Floor"});
  // With the root at rest at y = 0.5 the sphere's centre is at 1.0 and its lowest point at 0.75,
  // so it has nothing to report. Sharing a body with a collider that was hit is not enough.
  EXPECT_TRUE(rightLog->entries.empty());
  EXPECT_EQ(rootLog->First("CollisionEnter")->collision.contacts.at(0).thisCollider,
            left->GetComponent<BoxCollider>());
  // The compound rests on its lower child.
  EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(ContactTest, OtherSideOfACollisionIsTheBodysObject) {
  // A robot's parts carry its colliders; scripts look at the robot's root.
  Floor();
  GameObject* root = GameObject::Create("Robot");
  root->transform()->SetPosition({0, 0.5f, 0});
  GameObject* part = GameObject::Create("Part", root->transform());
  part->AddComponent<BoxCollider>();
  root->AddComponent<Rigidbody>();
  GameObject* glider = Glider("Glider", -3, 4);
  // Glider() starts at y = 0, where the box would sit halfway into the floor. At 0.5 its underside
  // clears the floor by 0.25 m, so the first collision is the one with the robot.
  glider->transform()->SetPosition({-3, 0.5f, 0});
  auto* log = glider->AddComponent<ContactLog>();
  Steps(60);
  const ContactLog::Entry* e = log->First("CollisionEnter");
  // An assertion, because the lines below read through the pointer.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->other, "Robot");
  EXPECT_EQ(e->collision.collider, part->GetComponent<BoxCollider>());
  EXPECT_EQ(e->collision.transform, root->transform());
}

// Destroys or deactivates whatever it collides with, from inside the callback.
class Wrecker : public Behaviour {
 public:
  // False destroys the other object, true only deactivates it.
  bool deactivate = false;
  // Counts the calls, so a callback repeated for the same contact would show.
  int hits = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++hits;
    if (deactivate)
      c.gameObject->SetActive(false);
    else
      Destroy(c.gameObject);
  }
};

TEST_F(ContactTest, HandlerMayDestroyTheOtherObject) {
  GameObject* a = Glider("A", -2, 3);
  GameObject* b = Glider("B", 2, -3);
  auto* wrecker = a->AddComponent<Wrecker>();
  auto* aLog = a->AddComponent<ContactLog>();
  // These are Refs because both objects are gone by the time they are checked. A Ref then tests
  // false, where a raw pointer would dangle.
  Ref<ContactLog> bLog = b->AddComponent<ContactLog>();
  Ref<GameObject> bRef = b;
  Steps(100);
  EXPECT_EQ(wrecker->hits, 1);
  EXPECT_FALSE(bRef) << "destroyed at the end of that frame";
  EXPECT_FALSE(bLog);
  EXPECT_EQ(aLog->Changes(), Changes{"CollisionEnter:B"}) << "no exit from a destroyed object";
}

// Unlike a destroyed object, a deactivated one still exists, so the side that stays in the world
// gets its exit, with the name.
TEST_F(ContactTest, HandlerDeactivatingTheOtherObjectSilencesIt) {
  GameObject* a = Glider("A", -2, 3);
  GameObject* b = Glider("B", 2, -3);
  // b's handlers come after a's (a's collider has the lower id): b is inactive by then.
  a->AddComponent<Wrecker>()->deactivate = true;
  auto* aLog = a->AddComponent<ContactLog>();
  auto* bLog = b->AddComponent<ContactLog>();
  Steps(100);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(bLog->entries.empty());
  EXPECT_EQ(aLog->Changes(), (Changes{"CollisionEnter:B", "CollisionExit:B"}))
      << "the pair ends when b leaves the world; a hears the exit";
}

// Goes down on its first collision, as a robot whose health runs out does: leaves a body
// behind where it was and deactivates its own object, all from inside the callback.
class Wreck : public Behaviour {
 public:
  Ref<GameObject> debris;
  void OnCollisionEnter(const Collision&) override {
    GameObject* d = GameObject::Create("Debris");
    // One metre up, the 0.3 m box is clear of both gliders, whose tops are at y = 0.25.
    d->transform()->SetPosition(transform()->position() + Vector3{0, 1, 0});
    d->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    d->AddComponent<Rigidbody>();
    debris = d;
    // Comes last, after the position has been read and the debris built, since it takes this
    // object out of the world while its own handler is still running.
    gameObject()->SetActive(false);
  }
};

TEST_F(ContactTest, HandlerMayDeactivateItsOwnObjectAndCreateBodies) {
  GameObject* a = Glider("A", -2, 3);
  GameObject* b = Glider("B", 2, -3);
  auto* wreck = a->AddComponent<Wreck>();
  auto* bLog = b->AddComponent<ContactLog>();
  // The faces start 3.5 m apart and close at 6 m/s, so they meet after about 0.58 s, near step 30.
  // The other 30 steps give the debris 0.6 s to fall about 1.8 m from y = 1.
  Steps(60);
  EXPECT_FALSE(a->activeSelf());
  ASSERT_TRUE(wreck->debris);
  EXPECT_LT(wreck->debris->transform()->position().y, 0.5f) << "the new body falls";
  EXPECT_EQ(bLog->Changes(), (Changes{"CollisionEnter:A", "CollisionExit:A"}));
}

TEST_F(ContactTest, TriggerDisabledWhileSomethingOverlapsItReportsExitOnce) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {2, 2, 2});
  GameObject* glider = Glider("Glider", 0, 0);  // sits inside
  auto* zoneLog = zone->AddComponent<ContactLog>();
  auto* log = glider->AddComponent<ContactLog>();
  Steps(10);
  ASSERT_EQ(log->Changes(), Changes{"TriggerEnter:Zone"});
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(10);
  EXPECT_EQ(log->Changes(), (Changes{"TriggerEnter:Zone", "TriggerExit:Zone"}));
  EXPECT_EQ(zoneLog->Changes(), (Changes{"TriggerEnter:Glider", "TriggerExit:Glider"}));
  // Taken after the exit, so that any stay delivered during the next ten steps would raise the
  // count.
  const int stays = log->Count("TriggerStay");
  Steps(10);
  EXPECT_EQ(log->Count("TriggerStay"), stays) << "nothing while disabled";
  zone->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(2);
  EXPECT_EQ(log->Changes(),
            (Changes{"TriggerEnter:Zone", "TriggerExit:Zone", "TriggerEnter:Zone"}));
}

TEST_F(ContactTest, ColliderEnabledMidRunStartsToCollide) {
  GameObject* wall = StaticBox("Wall", {3, 0, 0}, {0.5f, 4, 4});
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  GameObject* glider = Glider("Glider", -3, 2);
  auto* log = glider->AddComponent<ContactLog>();
  Steps(25);  // half a second: 1 m travelled, the wall still 4.5 m off
  EXPECT_TRUE(log->entries.empty());
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  // Unhindered, three seconds at 2 m/s would carry the glider from x = -2 to x = 4, beyond the
  // wall. The limit below is the wall's centre less both half widths: 3 - 0.25 - 0.25 = 2.5, plus
  // 2 cm of slack.
  Steps(150);
  EXPECT_EQ(log->First("CollisionEnter") ? log->First("CollisionEnter")->other : "", "Wall");
  EXPECT_LT(glider->transform()->position().x, 3 - 0.25f - 0.25f + 0.02f) << "stopped by it";
}

TEST_F(ContactTest, TriggerOnABodyFollowsItAndNeverMeetsItsOwnBody) {
  GameObject* robot = Glider("Robot", -4, 2);
  GameObject* weapon = GameObject::Create("Weapon", robot->transform());
  weapon->transform()->SetLocalPosition({1, 0, 0});
  auto* blade = weapon->AddComponent<BoxCollider>();
  blade->SetSize({1.5f, 0.5f, 0.5f});  // overlaps its own robot's box
  blade->SetIsTrigger(true);
  auto* weaponLog = weapon->AddComponent<ContactLog>();
  auto* robotLog = robot->AddComponent<ContactLog>();
  Trigger("Target", {0, 0, 0}, {0.5f, 1, 1});
  // The blade reaches 1.75 m ahead of the root and meets the target after 2 m, at 1 s; the robot's
  // box follows at 1.75 s. The blade leaves at 2 s and the box at 2.25 s, so both enters come
  // before both exits, and all of them fit in 3 s.
  Steps(150);
  EXPECT_EQ(weaponLog->Changes(), (Changes{"TriggerEnter:Target", "TriggerExit:Target"}));
  // The robot's object hears its weapon's contacts too, then its own box's.
  EXPECT_EQ(robotLog->Changes(), (Changes{"TriggerEnter:Target", "TriggerEnter:Target",
                                          "TriggerExit:Target", "TriggerExit:Target"}));
}

TEST_F(ContactTest, TriggersOnTwoBodiesMeetEachOther) {
  // A weapon's blade passing over a pickup's trigger: both sides hear it, neither is pushed.
  GameObject* blade = Glider("Blade", -3, 3);
  blade->GetComponent<BoxCollider>()->SetIsTrigger(true);
  GameObject* pickup = Box("Pickup", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  pickup->GetComponent<BoxCollider>()->SetIsTrigger(true);
  pickup->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto* bladeLog = blade->AddComponent<ContactLog>();
  auto* pickupLog = pickup->AddComponent<ContactLog>();
  Steps(100);
  EXPECT_EQ(bladeLog->Changes(), (Changes{"TriggerEnter:Pickup", "TriggerExit:Pickup"}));
  EXPECT_EQ(pickupLog->Changes(), (Changes{"TriggerEnter:Blade", "TriggerExit:Blade"}));
  // Compared exactly: the pickup has no gravity and must receive no push at all, not even a tiny
  // one.
  EXPECT_EQ(pickup->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
}

TEST_F(ContactTest, SphereAndBoxTriggerExactlyWhereTheyOverlap) {
  // A trigger's sphere-box pairs take a closed-form test of their own: it must find the same
  // overlaps as the shapes' geometry, with either of the two first in the pair and with the
  // sphere's centre inside the box. Each row is a ball of radius 0.5 held still by a unit
  // trigger box, 10 m from the next row.
  struct Row {
    const char* what;
    Vector3 ball;  // from the box's centre
    bool ballFirst;
    bool meets;
  };
  const Row rows[] = {
      {"1 cm into a side", {0.99f, 0, 0}, false, true},
      {"1 cm clear of a side", {1.01f, 0, 0}, false, false},
      {"1 cm into the top, ball made first", {0, 0.99f, 0}, true, true},
      {"1 cm clear of the top, ball made first", {0, 1.01f, 0}, true, false},
      {"centre inside the box", {0.1f, -0.2f, 0}, false, true},
      {"over an edge", {0.8f, 0.8f, 0}, true, true},
      {"beside an edge", {0.9f, 0.9f, 0}, false, false},
  };
  std::vector<ContactLog*> logs;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Vector3 box{0, 0, 10.0f * static_cast<float>(i)};
    auto makeBall = [&] {
      GameObject* ball = GameObject::Create("Ball");
      ball->transform()->SetPosition(box + rows[i].ball);
      ball->AddComponent<Rigidbody>()->SetUseGravity(false);
      ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    };
    if (rows[i].ballFirst) makeBall();
    logs.push_back(Trigger("Zone", box)->AddComponent<ContactLog>());
    if (!rows[i].ballFirst) makeBall();
  }
  Steps(3);
  for (std::size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(logs[i]->Changes(), rows[i].meets ? Changes{"TriggerEnter:Ball"} : Changes{})
        << rows[i].what;
}

// The rock lies wholly inside the zone from the first step, so the silence can only come from
// neither of them having a Rigidbody.
TEST_F(ContactTest, StaticTriggerAndStaticColliderDoNotReport) {
  GameObject* zone = Trigger("Zone", {0, 0, 0}, {4, 4, 4});
  StaticBox("Rock", {0, 0, 0}, {1, 1, 1});
  auto* log = zone->AddComponent<ContactLog>();
  Steps(10);
  EXPECT_TRUE(log->entries.empty());
}

TEST_F(ContactTest, StaticTriggersMovedByAScriptWakeWhatTheyReachAndMeetOnlyBodies) {
  // A drawn arm: a row of overlapping static triggers that a script carries over a box asleep
  // on the floor. The box wakes as they reach it and each segment hears it once; the segments
  // never hear each other or the floor.
  Floor();
  GameObject* box = Box("Box", {0, 0.5f, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(250);
  ASSERT_TRUE(rb->IsSleeping());
  GameObject* arm = GameObject::Create("Arm");
  arm->transform()->SetPosition({-6, 0.5f, 0});
  std::vector<ContactLog*> logs;
  for (int i = 0; i < 5; ++i) {
    GameObject* segment =
        Trigger("Segment", {0.3f * static_cast<float>(i), 0, 0}, {0.6f, 0.6f, 0.6f});
    segment->transform()->SetParent(arm->transform(), false);
    logs.push_back(segment->AddComponent<ContactLog>());
  }
  Steps(1);
  bool wokeOnArrival = false;
  for (int step = 0; step < 30; ++step) {  // 0.5 m a step, from x = -6 to x = 9
    arm->transform()->SetPosition(arm->transform()->position() + Vector3{0.5f, 0, 0});
    Steps(1);
    if (!rb->IsSleeping()) wokeOnArrival = true;
  }
  EXPECT_TRUE(wokeOnArrival);
  for (ContactLog* log : logs)
    EXPECT_EQ(log->Changes(), (Changes{"TriggerEnter:Box", "TriggerExit:Box"}));
}

}  // namespace
}  // namespace ra::test
