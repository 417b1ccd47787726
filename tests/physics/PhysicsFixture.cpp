/*
 * Builds small physics scenes and keeps a record of the contacts their objects report.
 * Constructing the fixture installs physics into the engine; a test then creates boxes, floors or
 * cars, attaches logs, advances time in steps of 0.02 s and reads the logs. Entries stay in the
 * order in which they arrived, which the comparisons in the tests rely on.
 */
#include "PhysicsFixture.h"

#include "platform/engine/Engine.h"

namespace ra::test {

int ContactLog::Count(std::string_view what) const {
  int n = 0;
  for (const Entry& e : entries) n += e.what == what;
  return n;
}

// Leaves out the stays, whose number depends on timing, so that a test can compare the exact
// sequence of enters and exits.
std::vector<std::string> ContactLog::Changes() const {
  std::vector<std::string> out;
  for (const Entry& e : entries)
    if (e.what.find("Stay") == std::string::npos) out.push_back(e.what + ":" + e.other);
  return out;
}

// Null if there is no such entry. The pointer leads into the vector, so a later Add may invalidate
// it.
const ContactLog::Entry* ContactLog::First(std::string_view what) const {
  for (const Entry& e : entries)
    if (e.what == what) return &e;
  return nullptr;
}

void ContactLog::Add(const char* what, const Collision& c) {
  entries.push_back({what, c.gameObject ? c.gameObject->name : "?", c});
}

void ContactLog::Add(const char* what, Collider* other) {
  entries.push_back({what, other ? other->gameObject()->name : "?", {}});
}

void Car::SetTorque(float front, float back) {
  // Wheels 0 and 1 are the front pair and 2 and 3 the back pair, in the order MakeCar fills them.
  wheels[0]->motorTorque = wheels[1]->motorTorque = front;
  wheels[2]->motorTorque = wheels[3]->motorTorque = back;
}

void Car::SetSteer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }

void Car::SetFriction(const WheelFrictionCurve& curve) {
  for (WheelCollider* w : wheels) w->forwardFriction = w->sidewaysFriction = curve;
}

PhysicsTest::PhysicsTest() : physics_(InstallPhysics(engine())) {}

void PhysicsTest::Steps(int n) { Frames(n, 0.02f); }

GameObject* PhysicsTest::Floor(float top, Vector3 size, int layer) {
  // The box is placed by its centre, half its height below the top: top 0 and height 1 give y =
  // -0.5.
  return StaticBox("Floor", {0, top - size.y / 2, 0}, size, layer);
}

GameObject* PhysicsTest::StaticBox(const char* name, Vector3 center, Vector3 size, int layer) {
  GameObject* g = GameObject::Create(name);
  g->layer = layer;
  g->transform()->SetPosition(center);
  g->AddComponent<BoxCollider>()->SetSize(size);
  return g;
}

GameObject* PhysicsTest::Box(const char* name, Vector3 position, Vector3 size, float mass) {
  GameObject* g = GameObject::Create(name);
  g->transform()->SetPosition(position);
  g->AddComponent<BoxCollider>()->SetSize(size);
  g->AddComponent<Rigidbody>()->SetMass(mass);
  return g;
}

Car PhysicsTest::MakeCar(Vector3 position, const char* name) {
  Car car{};
  car.root = GameObject::Create(name);
  car.root->transform()->SetPosition(position);
  GameObject* shell = GameObject::Create("Body", car.root->transform());
  shell->AddComponent<BoxCollider>()->SetSize({2, 0.5f, 4});
  const char* names[4] = {"FL", "FR", "BL", "BR"};
  // The wheels reach 0.4 m below the root and the shell only 0.25 m, so the wheels meet the ground
  // first.
  const Vector3 at[4] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create(names[i], car.root->transform());
    w->transform()->SetLocalPosition(at[i]);
    car.wheels[i] = w->AddComponent<WheelCollider>();
    car.wheels[i]->radius = 0.4f;
  }
  car.body = car.root->AddComponent<Rigidbody>();
  car.body->SetMass(1000);
  return car;
}

}  // namespace ra::test
