// One fixed step of an arena with 6 four-wheeled cars (three on the player's stiff tyres,
// three on the engine's default ones) driving, steering and colliding, and 200 small dynamic
// bodies, through our physics layer (an engine frame of one fixed step: bringing the world
// up to date with the scene, the step, sweeps of fast bodies, pose write-back, contact
// records), against the same bodies stepped with bare Bullet calls. Both sides run the same
// raycast wheel solver, so the difference is what the layer costs around Bullet.
//
// Each case builds its scene, lets it settle, then times kSteps steps of the same scripted
// driving, so both see the same kind of traffic. Equal work means the same bodies awake: the
// two worlds drift apart within a few hundred steps and would put different props to sleep
// (ours uses the same thresholds, but a prop at rest in one world is rolling in the other), so
// both keep every prop awake each step; each case reports its bodies awake per step. Both
// are judged by CPU time.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletFilters.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RaycastWheel.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kCars = 6, kProps = 200, kSettle = 50, kSteps = 1500;
constexpr float kArena = 30;  // floor edge (m); walls stand on its rim
constexpr float kCarMass = 1000, kPropMass = 5, kPropSize = 0.4f;
const ra::Vector3 kChassis{2, 0.5f, 4};
const ra::Vector3 kWheelAt[4] = {
    {-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
const ra::WheelFrictionCurve kStiff{0.0001f, 1, 0.8f, 10000, 1};
// What our layer gives every Bullet object: 0.6 of friction for any pair, and the spin damping
// of an angular drag of 0.05 per second at this step.
constexpr float kFriction = 0.7746f, kSpinDamping = 0.0488f;

// Statics of the arena: centre and full size of the floor and the four walls.
struct Slab {
  ra::Vector3 center, size;
};
const Slab kStatics[] = {
    {{0, -0.5f, 0}, {kArena, 1, kArena}},     {{0, 1, kArena / 2}, {kArena, 2, 0.5f}},
    {{0, 1, -kArena / 2}, {kArena, 2, 0.5f}}, {{kArena / 2, 1, 0}, {0.5f, 2, kArena}},
    {{-kArena / 2, 1, 0}, {0.5f, 2, kArena}},
};

ra::Vector3 CarStart(int i) {
  return {-10.0f + 4.0f * static_cast<float>(i), 0.6f, i % 2 ? 8.0f : -8.0f};
}
float CarYaw(int i) { return i % 2 ? 180.0f : 0.0f; }
// Props in a 20 x 10 grid around the middle; every other one a ball.
ra::Vector3 PropStart(int i) {
  return {-9.5f + static_cast<float>(i % 20), 0.3f, -4.5f + static_cast<float>(i / 20)};
}
bool PropIsBall(int i) { return i % 2 == 1; }

// The scripted drive: full torque on the front wheels, steering that sweeps back and forth
// at a pace of its own per car.
float Torque(int car) { return car % 3 == 0 ? 1000.0f : 700.0f; }
float Steer(int car, int step) {
  return 35.0f *
         std::sin(0.02f * static_cast<float>(step) * (1.0f + 0.3f * static_cast<float>(car)));
}

// Rigid bodies awake in `world` (what the solver and the narrowphase work on).
int AwakeBodies(const btCollisionWorld& world) {
  int n = 0;
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (btRigidBody::upcast(objects[i]) && !objects[i]->isStaticOrKinematicObject() &&
        objects[i]->isActive())
      ++n;
  return n;
}

// --- ours ------------------------------------------------------------------------------------

void BM_OurStep(benchmark::State& state) {
  ra::Engine engine;
  ra::InstallPhysics(engine);
  for (const Slab& s : kStatics) {
    ra::GameObject* g = ra::GameObject::Create("Static");
    g->transform()->SetPosition(s.center);
    g->AddComponent<ra::BoxCollider>()->SetSize(s.size);
  }
  std::vector<std::vector<ra::WheelCollider*>> cars;
  std::vector<ra::Rigidbody*> props;
  for (int i = 0; i < kCars; ++i) {
    ra::GameObject* root = ra::GameObject::Create("Car");
    root->transform()->SetPositionAndRotation(CarStart(i), ra::Quaternion::Euler(0, CarYaw(i), 0));
    ra::GameObject::Create("Body", root->transform())
        ->AddComponent<ra::BoxCollider>()
        ->SetSize(kChassis);
    std::vector<ra::WheelCollider*> wheels;
    for (const ra::Vector3& at : kWheelAt) {
      ra::GameObject* w = ra::GameObject::Create("Wheel", root->transform());
      w->transform()->SetLocalPosition(at);
      auto* wheel = w->AddComponent<ra::WheelCollider>();
      wheel->radius = 0.4f;
      if (i % 2) wheel->forwardFriction = wheel->sidewaysFriction = kStiff;
      wheels.push_back(wheel);
    }
    root->AddComponent<ra::Rigidbody>()->SetMass(kCarMass);
    cars.push_back(wheels);
  }
  for (int i = 0; i < kProps; ++i) {
    ra::GameObject* g = ra::GameObject::Create("Prop");
    g->transform()->SetPosition(PropStart(i));
    if (PropIsBall(i))
      g->AddComponent<ra::SphereCollider>()->SetRadius(kPropSize / 2);
    else
      g->AddComponent<ra::BoxCollider>()->SetSize({kPropSize, kPropSize, kPropSize});
    auto* body = g->AddComponent<ra::Rigidbody>();
    body->SetMass(kPropMass);
    props.push_back(body);
  }
  int step = 0;
  auto drive = [&] {
    for (int c = 0; c < kCars; ++c) {
      cars[c][0]->motorTorque = cars[c][1]->motorTorque = Torque(c);
      cars[c][0]->steerAngle = cars[c][1]->steerAngle = Steer(c, step);
    }
    for (ra::Rigidbody* p : props) p->WakeUp();
    engine.Frame(kDt);  // exactly one fixed step
    ++step;
  };
  for (int i = 0; i < kSettle; ++i) drive();
  long long awake = 0;
  for (auto _ : state) {
    drive();
    state.PauseTiming();
    awake += AwakeBodies(ra::PhysicsSystem::Find()->bulletWorld());
    state.ResumeTiming();
  }
  state.counters["awake"] = static_cast<double>(awake) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OurStep)->Unit(benchmark::kMillisecond)->Iterations(kSteps);

// --- bare Bullet ------------------------------------------------------------------------------

struct BareCar {
  std::unique_ptr<btRigidBody> body;
  ra::WheelSettings settings[4];
  ra::WheelState state[4];
  std::vector<ra::WheelSlot> slots;
};

struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> props;
  std::vector<std::unique_ptr<BareCar>> cars;

  static void PreTick(btDynamicsWorld* w, btScalar dt) {
    auto* self = static_cast<BareWorld*>(w->getWorldUserInfo());
    for (auto& car : self->cars) ra::SolveWheels(self->world, *car->body, car->slots, dt);
  }

  btCollisionShape* Box(ra::Vector3 size) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
    return shapes.back().get();
  }

  BareWorld() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setInternalTickCallback(&PreTick, this, true);
    ra::UseSphereBoxTest(dispatcher);  // as ours: the balls meet the crates and slabs exactly
    for (const Slab& s : kStatics) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(Box(s.size));
      o->setFriction(kFriction);
      o->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(s.center.x, s.center.y, s.center.z)));
      world.addCollisionObject(o.get());
      statics.push_back(std::move(o));
    }
    btCollisionShape* chassis = Box(kChassis);
    btVector3 chassisInertia;
    chassis->calculateLocalInertia(kCarMass, chassisInertia);
    for (int i = 0; i < kCars; ++i) {
      auto car = std::make_unique<BareCar>();
      const ra::Vector3 p = CarStart(i);
      const btTransform start(btQuaternion(btVector3(0, 1, 0), CarYaw(i) * SIMD_RADS_PER_DEG),
                              btVector3(p.x, p.y, p.z));
      car->body = std::make_unique<btRigidBody>(kCarMass, nullptr, chassis, chassisInertia);
      car->body->setWorldTransform(start);
      car->body->forceActivationState(DISABLE_DEACTIVATION);
      car->body->setFriction(kFriction);
      car->body->setDamping(0, kSpinDamping);
      car->body->setUserIndex2(i + 1);  // the wheels' rays skip their own chassis
      for (int w = 0; w < 4; ++w) {
        car->settings[w].radius = 0.4f;
        if (i % 2) car->settings[w].forwardFriction = car->settings[w].sidewaysFriction = kStiff;
        car->state[w].mount.setOrigin(btVector3(kWheelAt[w].x, kWheelAt[w].y, kWheelAt[w].z));
        car->state[w].owner = i + 1;
        car->slots.push_back({&car->settings[w], &car->state[w]});
      }
      ra::ComputeSprungMasses(car->slots, kCarMass);
      world.addRigidBody(car->body.get());
      cars.push_back(std::move(car));
    }
    btCollisionShape* crate = Box({kPropSize, kPropSize, kPropSize});
    shapes.push_back(std::make_unique<btSphereShape>(kPropSize / 2));
    btCollisionShape* ball = shapes.back().get();
    for (int i = 0; i < kProps; ++i) {
      btCollisionShape* shape = PropIsBall(i) ? ball : crate;
      btVector3 inertia;
      shape->calculateLocalInertia(kPropMass, inertia);
      auto body = std::make_unique<btRigidBody>(kPropMass, nullptr, shape, inertia);
      const ra::Vector3 p = PropStart(i);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      body->setFriction(kFriction);
      body->setDamping(0, kSpinDamping);
      world.addRigidBody(body.get());
      props.push_back(std::move(body));
    }
  }
  ~BareWorld() {
    for (auto& b : props) world.removeRigidBody(b.get());
    for (auto& c : cars) world.removeRigidBody(c->body.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
};

void BM_BareStep(benchmark::State& state) {
  auto bare = std::make_unique<BareWorld>();
  int step = 0;
  auto drive = [&] {
    for (int c = 0; c < kCars; ++c)
      for (int w = 0; w < 2; ++w) {
        bare->cars[c]->settings[w].motorTorque = Torque(c);
        bare->cars[c]->settings[w].steerAngle = Steer(c, step);
      }
    for (auto& p : bare->props) p->activate(true);
    bare->world.stepSimulation(kDt, 0);
    ++step;
  };
  for (int i = 0; i < kSettle; ++i) drive();
  long long awake = 0;
  for (auto _ : state) {
    drive();
    state.PauseTiming();
    awake += AwakeBodies(bare->world);
    state.ResumeTiming();
  }
  state.counters["awake"] = static_cast<double>(awake) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareStep)->Unit(benchmark::kMillisecond)->Iterations(kSteps);

}  // namespace

int main(int argc, char** argv) {
  auto t = ra::bench::RunAll(argc, argv, ra::bench::Clock::kCpu);
  const std::string runs = "/iterations:" + std::to_string(kSteps);
  const double ours = t["BM_OurStep" + runs] * 1e3, bare = t["BM_BareStep" + runs] * 1e3;
  std::printf("physics step (CPU): ours %.3f ms, bare %.3f ms, ratio %.2f\n", ours, bare,
              bare > 0 ? ours / bare : 0.0);
  return 0;
}
