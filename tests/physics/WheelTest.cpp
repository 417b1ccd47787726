// Wheel colliders: the friction curve, suspension at rest, driving, steering, grip, and a car
// that has stood still for a while.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace ra::test {
namespace {

TEST(WheelFrictionCurveTest, ValuesAlongTheCurve) {
  const WheelFrictionCurve forward = WheelFrictionCurve::DefaultForward();  // (0.4, 1) (0.8, 0.5)
  WheelFrictionCurve soft = forward;
  soft.stiffness = 0.5f;
  WheelFrictionCurve off = forward;
  off.stiffness = 0;
  struct Case {
    const char* what;
    const WheelFrictionCurve* curve;
    float slip, value;
  };
  const Case cases[] = {
      {"no slip, no force", &forward, 0.0f, 0.0f},
      {"half way up: a parabola", &forward, 0.2f, 0.75f},
      {"the extremum", &forward, 0.4f, 1.0f},
      {"negative slip is symmetric", &forward, -0.4f, 1.0f},
      {"half way down: a smooth step", &forward, 0.6f, 0.75f},
      {"the asymptote", &forward, 0.8f, 0.5f},
      {"flat beyond", &forward, 5.0f, 0.5f},
      {"stiffness scales", &soft, 0.4f, 0.5f},
      {"stiffness scales the asymptote", &soft, 2.0f, 0.25f},
      {"stiffness 0 turns it off", &off, 0.4f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.slip), c.value, 1e-5f) << c.what;

  // The player's curve: from 1 at a tiny slip up to 10000, rising all the way.
  const WheelFrictionCurve stiff{0.0001f, 1, 0.8f, 10000, 1};
  EXPECT_NEAR(stiff.Evaluate(0.0001f), 1, 1e-4f);
  EXPECT_NEAR(stiff.Evaluate(0.8f), 10000, 1e-2f);
  float last = 0;
  for (float s = 0; s < 1.0f; s += 0.01f) {
    EXPECT_GE(stiff.Evaluate(s), last);
    last = stiff.Evaluate(s);
  }
}

class WheelTest : public PhysicsTest {
 protected:
  WheelTest() { Floor(); }
  float Yaw(const Car& car) const {
    float y = car.root->transform()->eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
};

TEST_F(WheelTest, CarSettlesAtTheTargetPositionCarryingItsWeight) {
  Car car = MakeCar({0, 0.7f, 0});
  Steps(200);
  float load = 0, sprung = 0;
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit)) << w->name();
    EXPECT_TRUE(Vector3::Approximately(hit.normal, Vector3::up(), 1e-4f));
    load += hit.force;
    sprung += w->sprungMass();
    EXPECT_NEAR(w->sprungMass(), 250, 0.5f) << "a symmetric car: a quarter each";
    // At rest the wheel centre is half way down its 0.3 m of travel.
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(w->transform()->position().y - p.y, 0.15f, 0.005f) << w->name();
    EXPECT_NEAR(p.y, 0.4f, 0.005f) << "the tyre stands on the floor";
  }
  EXPECT_NEAR(sprung, 1000, 0.01f);
  EXPECT_NEAR(load, 1000 * 9.81f, 1000 * 9.81f * 0.01f);
  EXPECT_NEAR(car.root->transform()->position().y, 0.55f, 0.005f);
  EXPECT_LT(car.body->velocity().magnitude(), 0.01f);
}

TEST_F(WheelTest, CarBuiltInTheGamesOrderSettlesOnItsWheels) {
  // As robots are built: the body's collider first, then the rigid body on the root, then
  // wheel colliders on the wheel objects, the mass, and on the next frame a low centre of mass.
  GameObject* root = GameObject::Create("Robot");
  root->transform()->SetPosition({0, 0.7f, 0});
  GameObject* shell = GameObject::Create("Body", root->transform());
  shell->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 4});
  auto* body = root->AddComponent<Rigidbody>();
  std::vector<WheelCollider*> wheels;
  for (Vector3 at : {Vector3{-0.9f, 0, 1.5f}, Vector3{0.9f, 0, 1.5f}, Vector3{-0.9f, 0, -1.5f},
                     Vector3{0.9f, 0, -1.5f}}) {
    GameObject* w = GameObject::Create("Wheel", root->transform());
    w->transform()->SetLocalPosition(at);
    wheels.push_back(w->AddComponent<WheelCollider>());
    wheels.back()->radius = 0.4f;
  }
  body->SetMass(1200);
  Steps(1);
  body->SetCenterOfMass({0, -0.3f, 0});
  Steps(150);
  float sprung = 0, load = 0;
  for (WheelCollider* w : wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    sprung += w->sprungMass();
    load += hit.force;
  }
  EXPECT_NEAR(sprung, 1200, 0.01f);
  EXPECT_NEAR(load, 1200 * 9.81f, 1200 * 9.81f * 0.01f);
  EXPECT_NEAR(root->transform()->position().y, 0.55f, 0.01f);
  EXPECT_LT(body->velocity().magnitude(), 0.01f);
}

TEST_F(WheelTest, SprungMassesFollowTheCentreOfMass) {
  Car car = MakeCar({0, 0.7f, 0});
  car.body->SetCenterOfMass({0, 0, 0.75f});  // half way to the front axle
  Steps(150);
  EXPECT_NEAR(car.wheels[0]->sprungMass() + car.wheels[1]->sprungMass(), 750, 1);
  EXPECT_NEAR(car.wheels[2]->sprungMass() + car.wheels[3]->sprungMass(), 250, 1);
  EXPECT_LT(Quaternion::Angle(car.root->transform()->rotation(), Quaternion::identity()), 0.5f)
      << "it still sits level";
}

TEST_F(WheelTest, DriveFollowsTheSignOfTheTorqueAndZeroDoesNotCreep) {
  struct Case {
    float torque;
    int direction;  // expected sign of the travel along z
  };
  for (const Case& c : {Case{400, 1}, Case{0, 0}, Case{-400, -1}}) {
    Car car = MakeCar({0, 0.6f, 0});
    Steps(100);
    const Vector3 start = car.root->transform()->position();
    car.SetTorque(c.torque);
    Steps(100);
    const float dz = car.root->transform()->position().z - start.z;
    if (c.direction == 0) {
      EXPECT_NEAR(dz, 0, 1e-3f);
      EXPECT_NEAR(car.root->transform()->position().x, start.x, 1e-3f);
    } else {
      EXPECT_GT(dz * static_cast<float>(c.direction), 1.0f) << c.torque;
      EXPECT_GT(car.wheels[0]->rpm() * static_cast<float>(c.direction), 10) << c.torque;
    }
    EXPECT_NEAR(car.root->transform()->position().x, start.x, 0.01f) << "it drives straight";
    Destroy(car.root);
    Steps(1);
  }
}

TEST_F(WheelTest, PositiveSteerTurnsTowardPlusX) {
  Car car = MakeCar({0, 0.6f, 0});
  Steps(50);
  car.SetTorque(400);
  car.SetSteer(20);
  Steps(150);
  EXPECT_GT(car.root->transform()->position().x, 0.5f);
  EXPECT_GT(Yaw(car), 10.0f);
  // The visible wheel shows the steer: its axle is turned by 20° whatever its roll.
  Vector3 p;
  Quaternion q;
  car.wheels[0]->GetWorldPose(p, q);
  const Vector3 axle = q * Vector3::right(), body = car.root->transform()->right();
  EXPECT_NEAR(Vector3::SignedAngle(body, axle, car.root->transform()->up()), 20, 0.5f);
}

TEST_F(WheelTest, StiffCurveHoldsASidePushThatTheDefaultCurveYieldsTo) {
  // A steady sideways push. Both cars first lean on their springs; after that the default
  // tyres creep sideways at the slip where their curve gives the push (0.4 g), or slide away
  // past their peak (1 g), while the player's stiff tyres hold both.
  const WheelFrictionCurve stiff{0.0001f, 1, 0.8f, 10000, 1};
  struct Case {
    float g;
    float defaultAtLeast, stiffAtMost;  // m the cars move in the last second
  };
  for (const Case& c : {Case{0.4f, 0.03f, 0.001f}, Case{1.0f, 1.0f, 0.005f}}) {
    float crept[2];
    for (int i = 0; i < 2; ++i) {
      Car car = MakeCar({0, 0.6f, 0});
      if (i == 1) car.SetFriction(stiff);
      Steps(100);
      float leaned = 0;
      for (int s = 0; s < 100; ++s) {
        if (s == 50) leaned = car.root->transform()->position().x;
        car.body->AddForce({c.g * 1000 * 9.81f, 0, 0});
        Steps(1);
      }
      crept[i] = car.root->transform()->position().x - leaned;
      EXPECT_TRUE(std::isfinite(crept[i]));
      EXPECT_LT(car.body->angularVelocity().magnitude(), 0.2f) << "no spinning up, " << c.g;
      Destroy(car.root);
      Steps(1);
    }
    EXPECT_GT(crept[0], c.defaultAtLeast) << "default tyres give way to " << c.g << " g";
    EXPECT_LT(std::fabs(crept[1]), c.stiffAtMost) << "stiff tyres hold " << c.g << " g";
  }
}

TEST_F(WheelTest, StiffCurveStaysStableWhileDrivingAndTurning) {
  Car car = MakeCar({0, 0.6f, 0});
  car.SetFriction({0.0001f, 1, 0.8f, 10000, 1});
  car.SetTorque(600);
  Steps(50);
  for (int s = 0; s < 500; ++s) {
    car.SetSteer(s % 200 < 100 ? 50.0f : -50.0f);
    Steps(1);
    ASSERT_LT(car.body->velocity().magnitude(), 30) << "step " << s;
    ASSERT_LT(car.body->angularVelocity().magnitude(), 5) << "step " << s;
  }
  EXPECT_LT(Vector3::Angle(car.root->transform()->up(), Vector3::up()), 20) << "still upright";
}

TEST_F(WheelTest, CarLeftIdleStillDrives) {
  Car car = MakeCar({0, 0.6f, 0});
  Steps(5 * 50);
  EXPECT_FALSE(car.body->IsSleeping());
  const float z = car.root->transform()->position().z;
  car.SetTorque(400);
  Steps(50);
  EXPECT_GT(car.root->transform()->position().z - z, 0.2f);
}

TEST_F(WheelTest, BrakeStopsARollingCar) {
  Car car = MakeCar({0, 0.6f, 0});
  Steps(50);
  car.SetTorque(400);
  Steps(100);
  ASSERT_GT(car.body->velocity().z, 1.0f);
  car.SetTorque(0);
  for (WheelCollider* w : car.wheels) w->brakeTorque = 3000;
  Steps(150);
  EXPECT_LT(car.body->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(car.wheels[0]->rpm(), 0, 0.5f);
}

TEST_F(WheelTest, WheelInTheAirHangsAtFullTravel) {
  Car car = MakeCar({0, 20, 0});
  car.body->SetUseGravity(false);
  Steps(2);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    EXPECT_FALSE(w->isGrounded());
    EXPECT_FALSE(w->GetGroundHit(hit));
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(w->transform()->position().y - p.y, 0.3f, 1e-4f);
  }
}

TEST_F(WheelTest, DrivingOntoABodyPushesItBack) {
  Car car = MakeCar({0, 0.6f, 0});
  // A slab the front wheels roll onto, held just above the floor so only the car moves it.
  GameObject* slab = Box("Slab", {0, 0.15f, 2.8f}, {3, 0.2f, 1.5f}, 200);
  auto* slabBody = slab->GetComponent<Rigidbody>();
  slabBody->SetUseGravity(false);
  slabBody->SetConstraints(RigidbodyConstraints::FreezePositionY |
                           RigidbodyConstraints::FreezeRotation);
  Steps(50);
  ASSERT_TRUE(car.wheels[0]->isGrounded());
  WheelHit hit;
  car.SetTorque(300);
  bool onSlab = false;
  for (int s = 0; s < 100 && !onSlab; ++s) {
    Steps(1);
    onSlab = car.wheels[0]->GetGroundHit(hit) && hit.collider == slab->GetComponent<BoxCollider>();
  }
  ASSERT_TRUE(onSlab);
  Steps(10);
  EXPECT_LT(slab->GetComponent<Rigidbody>()->velocity().z, -0.01f)
      << "the driven wheel pushes the ground it stands on backward";
}

TEST_F(WheelTest, SuspensionRaysPassOverIgnoredLayersAndTriggers) {
  // A trigger zone lies on the floor under the car (a pickup's), and a slab on a layer the
  // car ignores floats just under its wheels: the car stands on the floor all the same.
  Physics::IgnoreLayerCollision(8, 9);
  GameObject* zone = StaticBox("Zone", {0, 0.2f, 0}, {6, 0.4f, 6});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  StaticBox("Ghost", {0, 0.25f, 0}, {6, 0.1f, 6}, 9);
  Car car = MakeCar({0, 0.6f, 0});
  for (GameObject* g : {car.root, car.root->transform()->Find("Body")->gameObject()}) g->layer = 8;
  for (WheelCollider* w : car.wheels) w->gameObject()->layer = 8;
  Steps(100);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit)) << w->name();
    EXPECT_EQ(hit.collider->gameObject()->name, "Floor") << w->name();
  }
  EXPECT_NEAR(car.root->transform()->position().y, 0.55f, 0.01f);
}

TEST_F(WheelTest, CarRammingAWallIsPushedBackAndStaysOnItsSide) {
  // As robots do on a wall: on the first touch, push the car with 650,000 N away from the
  // contact point, applied at the contact's ground point.
  class WallPush : public Behaviour {
   public:
    int hits = 0;
    void OnCollisionEnter(const Collision& c) override {
      if (c.gameObject->name != "Wall" || c.contacts.empty()) return;
      ++hits;
      const Vector3 p = c.contacts[0].point;
      const Vector3 n = (p - transform()->position()).normalized();
      GetComponent<Rigidbody>()->AddForceAtPosition(n * -650000.0f, {p.x, 0, p.z});
    }
  };
  const WheelFrictionCurve stiff{0.0001f, 1, 0.8f, 10000, 1};
  for (int i = 0; i < 2; ++i) {
    GameObject* wall = StaticBox("Wall", {0, 1, 6}, {8, 2, 0.2f});
    Car car = MakeCar({0, 0.6f, 0});
    if (i == 1) car.SetFriction(stiff);
    auto* push = car.root->AddComponent<WallPush>();
    car.SetTorque(600);
    float nearest = 0;
    for (int s = 0; s < 150; ++s) {
      Steps(1);
      if (push->hits > 0) car.SetTorque(0);
      const float front = car.root->transform()->position().z + 2;
      nearest = std::max(nearest, front);
      ASSERT_LT(front, 5.9f + 0.05f) << "curve " << i << " step " << s;
      ASSERT_LT(car.body->velocity().magnitude(), 20) << "curve " << i << " step " << s;
    }
    EXPECT_GE(push->hits, 1) << "curve " << i;
    EXPECT_LT(car.root->transform()->position().z, nearest - 2.5f) << "pushed back, curve " << i;
    EXPECT_GT(Vector3::Dot(car.root->transform()->up(), Vector3::up()), 0.5f)
        << "not on its back, curve " << i;
    Destroy(car.root);
    Destroy(wall);
    Steps(1);
  }
}

TEST_F(WheelTest, TwoFreshRunsOfTheSameSceneGiveIdenticalPoses) {
  // Two cars, one on the player's curve, driving and steering into a heap of boxes.
  auto run = [this] {
    Engine fresh;
    InstallPhysics(fresh);
    Floor();
    Car a = MakeCar({-3, 0.6f, 0}, "A");
    Car b = MakeCar({3, 0.6f, 0}, "B");
    b.SetFriction({0.0001f, 1, 0.8f, 10000, 1});
    a.SetTorque(500);
    b.SetTorque(700);
    a.SetSteer(15);
    b.SetSteer(-15);
    std::vector<GameObject*> all{a.root, b.root};
    for (int i = 0; i < 12; ++i)
      all.push_back(Box("Crate",
                        {static_cast<float>(i % 3) - 1, 0.5f + static_cast<float>(i / 3), 6},
                        {0.8f, 0.8f, 0.8f}, 50));
    for (int s = 0; s < 300; ++s) fresh.Frame(0.02f);
    std::vector<std::pair<Vector3, Quaternion>> poses;
    for (GameObject* g : all)
      poses.emplace_back(g->transform()->position(), g->transform()->rotation());
    return poses;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].first, second[i].first) << i;
    EXPECT_EQ(first[i].second, second[i].second) << i;
  }
  EXPECT_GT(first[0].first.z, 2) << "the cars got somewhere";
}

}  // namespace
}  // namespace ra::test
