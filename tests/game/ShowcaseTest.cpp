// The vehicle showcase's controllers, driven by the gamepad stick through the "Horizontal" and
// "Vertical" axes, one physics step (0.02 s) per frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/showcase/MainController.h"
#include "game/showcase/TopDpwnCamera.h"
#include "game/showcase/TrackController.h"
#include "game/showcase/Trailer.h"
#include "game/showcase/WheelController.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace ra::game {
namespace {

constexpr float kStep = 0.02f;

class ShowcaseTest : public test::EngineFixture {
 protected:
  MainController* Vehicle(bool tracks = false) {
    GameObject* g = GameObject::Create(tracks ? "Tank" : "Truck");
    MainController* car = g->AddComponent<MainController>();
    car->HaveTracks = tracks;
    return car;
  }
  // Holds the stick at (h, v) for `steps` physics steps.
  void Drive(float h, float v, int steps) {
    input().Stick({h, v});
    Frames(steps, kStep);
  }
  // Turn about the vertical axis relative to the parent, -180..180 degrees.
  static float Yaw(const Transform* t) {
    const float y = t->localEulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
};

TEST_F(ShowcaseTest, TheFirstForwardInputStillPushesBackOnceThenTheVehicleDrivesForward) {
  MainController* car = Vehicle();
  Drive(0, 1, 1);
  EXPECT_FLOAT_EQ(car->speed, -2 * kStep) << "direction starts false";
  EXPECT_LT(car->transform()->position().z, 0);
  EXPECT_TRUE(car->direction);
  Drive(0, 1, 1);
  EXPECT_NEAR(car->speed, 0, 1e-6f);
  Drive(0, 1, 50);
  EXPECT_GT(car->speed, 1.9f);
  EXPECT_GT(car->transform()->position().z, 0.5f);
}

TEST_F(ShowcaseTest, LettingGoBrakesToExactlyZeroAndNeverRollsBackThroughIt) {
  for (const float v : {1.0f, -1.0f}) {
    MainController* car = Vehicle();
    Drive(0, v, 150);  // past the reverse quirk, at top speed either way
    EXPECT_FLOAT_EQ(car->speed, v > 0 ? 5.0f : -2.5f);
    input().Stick({});
    int steps = 0;
    while (car->speed != 0 && steps < 200) {
      Frames(1, kStep);
      ++steps;
      EXPECT_GE(car->speed * v, 0) << "braking went through the stop, v " << v;
    }
    EXPECT_EQ(car->speed, 0.0f) << v;
    EXPECT_LE(steps, 65) << "braking is twice as strong as accelerating";
    const Vector3 stopped = car->transform()->position();
    Frames(30, kStep);
    EXPECT_EQ(car->transform()->position(), stopped);
    Destroy(car->gameObject());
  }
}

TEST_F(ShowcaseTest, TurningRateFollowsSpeedAndOnlyTracksTurnOnTheSpot) {
  struct Case {
    const char* what;
    std::function<void()> drive;
    float turnSpeed;
  };
  MainController* car = nullptr;
  const Case cases[] = {
      {"slowly forward", [&] { Drive(0, 1, 10); }, 0.1f * 60},
      {"at top speed", [&] { Drive(0, 1, 200); }, 60},
      {"reversing", [&] { Drive(0, -1, 3); }, 0.6f * 60},
  };
  for (const Case& c : cases) {
    car = Vehicle();
    c.drive();
    EXPECT_NEAR(car->turnSpeed, c.turnSpeed, 1e-4f) << c.what;
    Destroy(car->gameObject());
  }

  MainController* truck = Vehicle();
  MainController* tank = Vehicle(true);
  Drive(1, 0, 10);
  EXPECT_FLOAT_EQ(Yaw(truck->transform()), 0) << "a standing wheeled vehicle does not turn";
  EXPECT_EQ(truck->turnSpeed, 0);
  EXPECT_NEAR(Yaw(tank->transform()), 10 * 60 * kStep, 1e-3f);
  EXPECT_EQ(tank->transform()->position(), Vector3{});
  EXPECT_FLOAT_EQ(tank->mainSteering, 1);
}

TEST_F(ShowcaseTest, MainMaterialGoesToTheTaggedDirectChildrenOnly) {
  MainController* car = Vehicle();
  car->MainMat = std::make_shared<Material>();
  const auto part = [&](const char* name, const char* tag, Transform* parent) {
    GameObject* g = GameObject::Create(name, parent);
    g->tag = tag;
    g->AddComponent<MeshFilter>();
    return g->AddComponent<MeshRenderer>();
  };
  MeshRenderer* cab = part("Cab", "V_main_part", car->transform());
  MeshRenderer* chassis = part("Chassis", "Untagged", car->transform());
  MeshRenderer* deep = part("Deep", "V_main_part", chassis->transform());
  Frames(1, kStep);
  EXPECT_EQ(cab->sharedMaterial, car->MainMat);
  EXPECT_EQ(chassis->sharedMaterial, nullptr);
  EXPECT_EQ(deep->sharedMaterial, nullptr);
}

// A truck with a front wheel (steering), a rear-steering wheel, a mirrored track wheel and a
// trailer, all below its root.
class ShowcasePartsTest : public ShowcaseTest {
 protected:
  ShowcasePartsTest() {
    car = Vehicle();
    front = Pivot<WheelController>("Front", {1, 1, 1});
    front->steering = true;
    rear = Pivot<WheelController>("Rear", {1, 1, 1});
    rear->steering = rear->rear = true;
    small = Pivot<WheelController>("Small", {1, 1, 0.5f});
    mirroredTrack = Pivot<WheelController>("Track", {-1, 1, 1});
    mirroredTrack->trackWheel = true;
    trailer = Pivot<Trailer>("Trailer", {1, 1, 1});
    for (WheelController* w : {front, rear, small, mirroredTrack}) {
      GameObject* mesh = GameObject::Create("Wheel", w->transform());
      w->wheelObject = mesh->transform();
    }
  }
  template <class T>
  T* Pivot(const char* name, Vector3 scale) {
    GameObject* g = GameObject::Create(name, car->transform());
    g->transform()->SetLocalScale(scale);
    return g->AddComponent<T>();
  }
  // The wheel mesh's turn about its axle since the start, degrees (one step's worth is small).
  static float Spin(const WheelController* w) {
    const float y = w->wheelObject->localEulerAngles().y;
    return y > 180 ? y - 360 : y;
  }

  MainController* car;
  WheelController *front, *rear, *small, *mirroredTrack;
  Trailer* trailer;
};

TEST_F(ShowcasePartsTest, WheelsSpinWithSpeedAndSizeAndSteerToTheirLock) {
  Drive(0, 1, 2);  // past the first-input quirk: at rest, direction forward
  const float before = Spin(front);
  Drive(0, 1, 1);
  const float speed = car->speed;  // 0.04 after this step
  ASSERT_NEAR(speed, 2 * kStep, 1e-6f);
  EXPECT_NEAR(front->turnsSpeed, speed * 90, 1e-4f);
  EXPECT_NEAR(small->turnsSpeed, speed * 90 / 0.5f, 1e-4f) << "half the size, twice the spin";
  EXPECT_NEAR(Spin(front) - before, -speed * 90 * kStep, 1e-4f);

  Drive(1, 1, 150);  // steering right at speed: steering wheels reach their locks
  EXPECT_NEAR(Yaw(front->transform()), 45, 0.5f);
  EXPECT_NEAR(Yaw(rear->transform()), -45, 0.5f) << "rear steering turns the other way";
  EXPECT_NEAR(Yaw(small->transform()), 0, 1e-4f) << "a wheel that does not steer";
  // A track wheel spins with the steering too, against the speed on a mirrored pivot.
  EXPECT_NEAR(mirroredTrack->turnsSpeed, car->speed * 90 + car->mainSteering * 90 * 2 * -1, 1e-3f);

  Drive(0, 1, 150);  // straight again: back to rest
  EXPECT_NEAR(Yaw(front->transform()), 0, 0.5f);
}

TEST_F(ShowcasePartsTest, ReversingInvertsTheSteeringAndAStandingTrailerDoesNotSwing) {
  Drive(1, 0, 100);  // steering while standing still
  EXPECT_NEAR(Yaw(trailer->transform()), 0, 1e-4f);
  EXPECT_NEAR(Yaw(front->transform()), 45, 0.5f) << "wheels still steer at a standstill";

  Drive(1, -1, 150);  // reversing, steering right: the spin runs backwards
  EXPECT_LT(front->turnsSpeed, 0);
  EXPECT_NEAR(Yaw(front->transform()), -45, 0.5f);
  EXPECT_NEAR(Yaw(trailer->transform()), 45, 1) << "a rear pivot, inverted again by reversing";
  EXPECT_FLOAT_EQ(trailer->CurrentSteerengSpeed, 0.5f);
}

TEST_F(ShowcaseTest, TracksScrollTheirTextureWithSpeedAndSteering) {
  MainController* tank = Vehicle(true);
  const auto track = [&](const char* name, Vector3 scale) {
    GameObject* g = GameObject::Create(name, tank->transform());
    g->transform()->SetLocalScale(scale);
    g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>()->sharedMaterial =
        std::make_shared<Material>(Shader::Find("Track"));
    return g->AddComponent<TrackController>();
  };
  TrackController* left = track("TrackL", {3.2f, 0.8f, 0.5f});
  TrackController* right = track("TrackR", {-3.2f, 0.8f, 0.5f});
  const auto offset = [](const TrackController* t) {
    return t->GetComponent<MeshRenderer>()->sharedMaterial->GetVector("UW_offset");
  };
  Drive(0, 1, 3);  // speeds -0.04 (the first-input quirk), 0, 0.04
  Drive(1, 0, 1);  // steering right, braking to 0
  // Each step takes (TrackSpeed x speed x dt x 1.5 + steering x 1.5 x length x dt) / length,
  // turned round by a mirrored track.
  float l = 1, r = 1;
  const float speeds[] = {-2 * kStep, 0, 2 * kStep, 0};
  const float steering[] = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    const float s = speeds[i] * kStep * 1.5f, h = steering[i] * 1.5f * kStep;
    l -= (s + h * 3.2f) / 3.2f;
    r -= (s + h * -3.2f) / -3.2f * -1;
  }
  EXPECT_NEAR(left->uvRate.x, l, 1e-5f);
  EXPECT_NEAR(right->uvRate.x, r, 1e-5f);
  EXPECT_NEAR(offset(left).x, l, 1e-5f);
  EXPECT_EQ(offset(left).y, 0);
  EXPECT_NE(offset(left).x, offset(right).x) << "each track has its own material";
  EXPECT_NEAR(l - 1, 1 - r, 1e-5f) << "turning on the spot: the two run apart";
}

TEST_F(ShowcaseTest, TheCameraClosesInOnItsTargetAndQAndETurnIt) {
  GameObject* target = GameObject::Create("Truck");
  target->transform()->SetPosition({10, 0, 0});
  TopDpwnCamera* cam = GameObject::Create("Camera")->AddComponent<TopDpwnCamera>();
  cam->cam_target = target->transform();
  cam->cam_offset = {0, 10, -10};
  Frames(1, kStep);
  // A share smooth x dt = 0.01 of the way to (10, 10, -10).
  EXPECT_NEAR(cam->transform()->position().x, 0.1f, 1e-5f);
  EXPECT_NEAR(cam->transform()->position().y, 0.1f, 1e-5f);
  input().KeyDown(KeyCode::Q);
  Frames(10, kStep);
  EXPECT_NEAR(Yaw(cam->transform()), 10 * 50 * kStep, 1e-3f);
  input().KeyUp(KeyCode::Q).KeyDown(KeyCode::E);
  Frames(20, kStep);
  EXPECT_NEAR(Yaw(cam->transform()), -10 * 50 * kStep, 1e-3f);
}

}  // namespace
}  // namespace ra::game
