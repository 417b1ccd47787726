#pragma once
// Shared set-up for the physics tests: an engine with physics, frames of exactly one fixed
// step, and builders for the usual props (floor, boxes, a four-wheeled car) plus a behaviour
// that logs every contact callback it receives.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineFixture.h"

namespace ra::test {

// Logs contact callbacks as "CollisionEnter:<other object>" and so on.
class ContactLog : public Behaviour {
 public:
  struct Entry {
    std::string what;
    std::string other;
    Collision collision;  // empty for triggers
  };
  void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
  void OnTriggerEnter(Collider* c) override { Add("TriggerEnter", c); }
  void OnTriggerStay(Collider* c) override { Add("TriggerStay", c); }
  void OnTriggerExit(Collider* c) override { Add("TriggerExit", c); }

  int Count(std::string_view what) const;
  // The entries without the stays, e.g. {"TriggerEnter:Box", "TriggerExit:Box"}.
  std::vector<std::string> Changes() const;
  const Entry* First(std::string_view what) const;

  std::vector<Entry> entries;

 private:
  void Add(const char* what, const Collision& c);
  void Add(const char* what, Collider* other);
};

struct Car {
  GameObject* root;
  Rigidbody* body;
  WheelCollider* wheels[4];  // FL, FR, BL, BR
  void SetTorque(float front, float back = 0);
  void SetSteer(float degrees);
  void SetFriction(const WheelFrictionCurve& curve);
};

class PhysicsTest : public EngineFixture {
 protected:
  PhysicsTest();

  // n fixed steps of 0.02 s (one frame each).
  void Steps(int n);
  PhysicsSystem& physics() { return *physics_; }

  // A static box whose top face is at y = top.
  GameObject* Floor(float top = 0, Vector3 size = {200, 1, 200}, int layer = 0);
  GameObject* StaticBox(const char* name, Vector3 center, Vector3 size, int layer = 0);
  // A dynamic box of `size` and `mass` at `position`.
  GameObject* Box(const char* name, Vector3 position, Vector3 size = {1, 1, 1}, float mass = 1);
  // A 1000 kg car, 2 × 0.5 × 4 m, wheels of radius 0.4 on 0.3 m of travel, 1.5 m ahead and
  // behind the centre and 0.9 m to the sides, standing on a floor at y = 0 facing +z.
  Car MakeCar(Vector3 position, const char* name = "Car");

  PhysicsSystem* physics_;
};

}  // namespace ra::test
