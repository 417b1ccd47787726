// Physics components and settings as content files give them: every field of a prefab's
// bodies, colliders and wheels, bad values named by file and path, and the project file's
// "physics" section.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/content/Content.h"
#include "platform/content/Prefab.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/install/InstallLayout.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineFixture.h"

namespace ra::test {
namespace {

// Physics is installed by each test, after it has written (and maybe loaded) the project.
class PhysicsContentTest : public EngineFixture {
 protected:
  // Layer names and the content root are process-wide, so the names are copied into layers_ before
  // a test can load a project that replaces them. The root then points at this test's own data_
  // directory, which is where Write puts its files and the loaders look for them.
  PhysicsContentTest() : layers_(LayerMask::names()) {
    RegisterPhysicsComponents();
    Content::SetRoot(data_.path());
  }
  // Puts back the shared state the tests change. The root returns to the installed content and the
  // layer names to the copy taken in the constructor; without this, names such as "Player" from
  // the project test would leak into tests that run later in the same process.
  ~PhysicsContentTest() override {
    Content::SetRoot(install::ContentDir());
    LayerMask::SetNames(layers_);
  }
  // Creates the missing parent directories first, since opening a stream doesn't. Binary mode
  // keeps the bytes as given on each platform, and the temporary stream closes at the end of the
  // statement, so the file is complete before a caller loads it.
  void Write(const std::string& relative, std::string_view text) {
    const auto path = data_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Collects the text of error lines only, in log order, since the log was last cleared. Warnings
  // and plain messages don't count towards a test's expected errors.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : log_.lines())
      if (l.type == LogType::Error) out.push_back(l.text);
    return out;
  }
  // Advances n frames of 0.02 s, so 150 is three seconds. The project test calls Frames itself
  // because it sets a 0.01 s step.
  void Steps(int n) { Frames(n, 0.02f); }

 private:
  // Held by value, so it keeps the old names after the global ones are replaced.
  std::array<std::string, LayerMask::kCount> layers_;
};

// Shared by two tests. The body is on the root and its colliders and wheels are on children, found
// by name. Only FL spells out the wheel fields; the other three give just a radius, so they show
// the defaults. Changing a number here means changing the matching expectation and checking that
// the robot can still stand.
constexpr const char* kRobot = R"({
  "name": "Robot",
  "components": [
    {"type": "Rigidbody", "mass": 800, "drag": 0.5, "angularDrag": 2, "useGravity": true,
     "isKinematic": false, "constraints": ["FreezeRotationX", "FreezeRotationZ"],
     "centerOfMass": [0, -0.25, 0.1], "maxAngularVelocity": 12} ],
  "children": [
    {"name": "Shell", "components": [
      {"type": "BoxCollider", "size": [2, 0.5, 4], "center": [0, 0.1, 0]} ]},
    {"name": "Dome", "components": [
      {"type": "SphereCollider", "radius": 0.4, "center": [0, 0.5, 0]} ]},
    {"name": "Bar", "components": [
      {"type": "CapsuleCollider", "radius": 0.1, "height": 1.5, "direction": 0,
       "enabled": false} ]},
    {"name": "Blade", "components": [
      {"type": "MeshCollider", "isTrigger": true,
       "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]} ]},
    {"name": "FL", "transform": {"position": [-0.9, 0, 1.5]}, "components": [
      {"type": "WheelCollider", "radius": 0.4, "mass": 25, "wheelDampingRate": 0.5,
       "suspensionDistance": 0.2, "forceAppPointDistance": 0.1, "center": [0, 0.05, 0],
       "suspensionSpring": {"spring": 30000, "damper": 4000, "targetPosition": 0.4},
       "forwardFriction": {"extremumSlip": 0.0001, "extremumValue": 1, "asymptoteSlip": 0.8,
                           "asymptoteValue": 10000, "stiffness": 1},
       "sidewaysFriction": {"extremumSlip": 0.3, "extremumValue": 2, "asymptoteSlip": 0.6,
                            "asymptoteValue": 1.5, "stiffness": 0.5},
       "motorTorque": 100, "brakeTorque": 50, "steerAngle": 10} ]},
    {"name": "FR", "transform": {"position": [0.9, 0, 1.5]},
     "components": [ {"type": "WheelCollider", "radius": 0.4} ]},
    {"name": "BL", "transform": {"position": [-0.9, 0, -1.5]},
     "components": [ {"type": "WheelCollider", "radius": 0.4} ]},
    {"name": "BR", "transform": {"position": [0.9, 0, -1.5]},
     "components": [ {"type": "WheelCollider", "radius": 0.4} ]} ] })";

TEST_F(PhysicsContentTest, PrefabSetsEveryFieldOfBodiesCollidersAndWheels) {
  InstallPhysics(engine());
  Write("prefabs/Robot.json", kRobot);
  GameObject* robot = Instantiate(Prefab::Load("Robot"));
  ASSERT_NE(robot, nullptr);
  // Stops before the field checks if loading logged anything. The streamed message is evaluated
  // only on failure, so front() is not called on an empty list.
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  Transform* t = robot->transform();

  const auto* rb = robot->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass(), 800);
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 2);
  EXPECT_TRUE(rb->useGravity());
  EXPECT_FALSE(rb->isKinematic());
  // The array of names in the file becomes one set of flags joined with OR.
  EXPECT_EQ(rb->constraints(),
            RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  EXPECT_EQ(rb->centerOfMass(), (Vector3{0, -0.25f, 0.1f}));
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity, 12);

  // Find's result is used without a null check, here and below, so these names must match the
  // children in kRobot.
  const auto* box = t->Find("Shell")->gameObject()->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size(), (Vector3{2, 0.5f, 4}));
  EXPECT_EQ(box->center(), (Vector3{0, 0.1f, 0}));
  EXPECT_FALSE(box->isTrigger());
  const auto* dome = t->Find("Dome")->gameObject()->GetComponent<SphereCollider>();
  EXPECT_FLOAT_EQ(dome->radius(), 0.4f);
  EXPECT_EQ(dome->center(), (Vector3{0, 0.5f, 0}));
  const auto* bar = t->Find("Bar")->gameObject()->GetComponent<CapsuleCollider>();
  EXPECT_FLOAT_EQ(bar->radius(), 0.1f);
  EXPECT_FLOAT_EQ(bar->height(), 1.5f);
  EXPECT_EQ(bar->direction(), 0);
  // GetComponent still finds a disabled collider, so the flag can be read back.
  EXPECT_FALSE(bar->enabled());
  const auto* blade = t->Find("Blade")->gameObject()->GetComponent<MeshCollider>();
  EXPECT_TRUE(blade->isTrigger());
  EXPECT_EQ(blade->vertices().size(), 4u);

  const auto* fl = t->Find("FL")->gameObject()->GetComponent<WheelCollider>();
  EXPECT_FLOAT_EQ(fl->radius, 0.4f);
  EXPECT_FLOAT_EQ(fl->mass, 25);
  EXPECT_FLOAT_EQ(fl->wheelDampingRate, 0.5f);
  EXPECT_FLOAT_EQ(fl->suspensionDistance, 0.2f);
  EXPECT_FLOAT_EQ(fl->forceAppPointDistance, 0.1f);
  EXPECT_EQ(fl->center(), (Vector3{0, 0.05f, 0}));
  EXPECT_FLOAT_EQ(fl->suspensionSpring.spring, 30000);
  EXPECT_FLOAT_EQ(fl->suspensionSpring.damper, 4000);
  EXPECT_FLOAT_EQ(fl->suspensionSpring.targetPosition, 0.4f);
  EXPECT_FLOAT_EQ(fl->forwardFriction.extremumSlip, 0.0001f);
  EXPECT_FLOAT_EQ(fl->forwardFriction.asymptoteValue, 10000);
  // The five sideways values all differ, so two keys read into each other's fields would fail
  // here.
  EXPECT_FLOAT_EQ(fl->sidewaysFriction.extremumSlip, 0.3f);
  EXPECT_FLOAT_EQ(fl->sidewaysFriction.extremumValue, 2);
  EXPECT_FLOAT_EQ(fl->sidewaysFriction.asymptoteSlip, 0.6f);
  EXPECT_FLOAT_EQ(fl->sidewaysFriction.asymptoteValue, 1.5f);
  EXPECT_FLOAT_EQ(fl->sidewaysFriction.stiffness, 0.5f);
  EXPECT_FLOAT_EQ(fl->motorTorque, 100);
  EXPECT_FLOAT_EQ(fl->brakeTorque, 50);
  EXPECT_FLOAT_EQ(fl->steerAngle, 10);
  const auto* fr = t->Find("FR")->gameObject()->GetComponent<WheelCollider>();
  EXPECT_FLOAT_EQ(fr->suspensionDistance, 0.3f) << "left out: the default";
}

TEST_F(PhysicsContentTest, PrefabRobotStandsOnItsWheels) {
  InstallPhysics(engine());
  Write("prefabs/Robot.json", kRobot);
  Write("prefabs/Floor.json", R"({"name": "Floor", "transform": {"position": [0, -0.5, 0]},
      "components": [ {"type": "BoxCollider", "size": [50, 1, 50]} ]})");
  Instantiate(Prefab::Load("Floor"));
  GameObject* robot = Instantiate(Prefab::Load("Robot"), {0, 0.8f, 0}, Quaternion::identity());
  // FL's 100 of motor torque would drive the robot and spoil the check that it comes to rest.
  for (auto* w : robot->GetComponentsInChildren<WheelCollider>()) w->motorTorque = 0;
  Steps(150);
  for (auto* w : robot->GetComponentsInChildren<WheelCollider>())
    EXPECT_TRUE(w->isGrounded()) << w->name();
  // The floor's top is at y = 0. The shell's underside is 0.1 - 0.25 = -0.15 from the root, so a
  // robot lying on its shell would have its root near 0.15, well under the limit of 0.3.
  EXPECT_GT(robot->transform()->position().y, 0.3f) << "on its wheels, not on its shell";
  EXPECT_LT(robot->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

TEST_F(PhysicsContentTest, BadValuesAreNamedByFileAndPathAndLeaveTheDefault) {
  InstallPhysics(engine());
  struct Case {
    std::string component;  // one component of the prefab's root
    const char* path;       // what the error names
  };
  // A whole curve but for the last key.
  const std::string curve =
      R"({"extremumSlip": 0.4, "extremumValue": 1, "asymptoteSlip": 0.8, "asymptoteValue": 0.5,)";
  // Paths name the narrowest faulty value: an unknown constraint gives its index in the list, a
  // list of the wrong type gives the field. A curve with missing keys is reported at the curve
  // itself, while an unknown key or a bad number in a whole curve is reported at that key.
  const Case cases[] = {
      {R"({"type": "Rigidbody", "constraints": ["FreezeRotationX", "FreezeSideways"]})",
       "/components/0/constraints/1"},
      {R"({"type": "Rigidbody", "constraints": 1})", "/components/0/constraints"},
      {R"({"type": "WheelCollider", "suspensionSpring": {"targetPosition": 2}})",
       "/components/0/suspensionSpring/targetPosition"},
      {R"({"type": "WheelCollider", "forwardFriction": )" + curve +
           R"("stiffness": 1, "grip": 1}})",
       "/components/0/forwardFriction/grip"},
      {R"({"type": "WheelCollider", "sidewaysFriction": 3})", "/components/0/sidewaysFriction"},
      {R"({"type": "WheelCollider", "sidewaysFriction": {"stiffness": 0.5}})",
       "/components/0/sidewaysFriction"},
      {R"({"type": "WheelCollider", "forwardFriction": )" + curve + R"("stiffness": -1}})",
       "/components/0/forwardFriction/stiffness"},
      {R"({"type": "BoxCollider", "size": [1, 2]})", "/components/0/size"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row has its own file, Bad0 to Bad7, so the file name in an error ties it to that row.
    const std::string name = "Bad" + std::to_string(n++);
    Write("prefabs/" + name + ".json", R"({"name": "X", "components": [)" + c.component + "]}");
    // Drops the previous row's error so the count below covers this row alone.
    log_.Clear();
    GameObject* g = Instantiate(Prefab::Load(name));
    // A bad value costs only its field: the object must still be created.
    ASSERT_NE(g, nullptr) << c.component;
    const auto errors = Errors();
    // Exactly one error per row, and the assertion also guards the errors[0] reads below.
    ASSERT_EQ(errors.size(), 1u) << c.component;
    EXPECT_NE(errors[0].find("content/prefabs/" + name + ".json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.path), std::string::npos) << errors[0];
    // The first row also lists a valid FreezeRotationX, yet None is expected: one bad name
    // discards the whole list.
    if (auto* rb = g->GetComponent<Rigidbody>()) {
      EXPECT_EQ(rb->constraints(), RigidbodyConstraints::None);
    }
    // All three fields are checked for each wheel row, so a fault in one curve or in the spring
    // must not disturb the others.
    if (auto* w = g->GetComponent<WheelCollider>()) {
      EXPECT_FLOAT_EQ(w->suspensionSpring.targetPosition, 0.5f);
      EXPECT_FLOAT_EQ(w->forwardFriction.stiffness, 1);
      EXPECT_FLOAT_EQ(w->sidewaysFriction.extremumSlip, 0.2f);
    }
    if (auto* b = g->GetComponent<BoxCollider>()) {
      EXPECT_EQ(b->size(), (Vector3{1, 1, 1}));
    }
  }
}

TEST_F(PhysicsContentTest, ProjectPhysicsSectionSetsGravityStepAndIgnoredLayers) {
  Write("project.json", R"({"scenes": ["Main"], "layers": {"0": "Default", "8": "Player",
      "9": "CPU", "5": "UI"},
      "physics": {"gravity": [0, -5, 0], "fixedTimestep": 0.01,
                  "ignoreLayerCollisions": [["Player", "UI"], [9, "CPU"]]}})");
  // Must come before InstallPhysics, which applies the loaded "physics" section, and supplies the
  // layer names that section refers to.
  ASSERT_TRUE(Content::LoadProject());
  PhysicsSystem* physics = InstallPhysics(engine());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(Physics::gravity(), (Vector3{0, -5, 0}));
  EXPECT_FLOAT_EQ(engine().fixedDeltaTime(), 0.01f);
  // Pairs may mix names and numbers: ["Player", "UI"] is 8 and 5, and [9, "CPU"] is layer 9 with
  // itself. Layers 8 and 9 are not listed as a pair, so they still collide.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 5));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));

  // A free body falls at the project's gravity.
  GameObject* ball = GameObject::Create("Ball");
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  // Frames match the project's fixed step, so 50 of them are 0.5 s of fall: -5 * 0.5 = -2.5 m/s.
  Frames(50, 0.01f);
  EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().y, -2.5f, 0.01f);

  // Bad entries are named and skipped; the good ones still apply.
  log_.Clear();
  // Applied over the settings already in force. Five entries are bad: a word in the gravity
  // vector, a step of 0.5, a pair with one layer, an unknown layer name and an unknown key. Only
  // ["Default", "CPU"] is good, and it comes after two bad pairs, so a bad pair must not end the
  // list.
  physics->ApplySettings(nlohmann::json::parse(R"({"gravity": [0, "down", 0],
      "fixedTimestep": 0.5, "ignoreLayerCollisions": [["Player"], ["Nowhere", "UI"],
      ["Default", "CPU"]], "sleepThreshold": 1})"),
                         "content/project.json", engine());
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 5u);
  for (const char* path :
       {"/physics/gravity", "/physics/fixedTimestep", "/physics/ignoreLayerCollisions/0",
        "/physics/ignoreLayerCollisions/1", "/physics/sleepThreshold"}) {
    bool named = false;
    // The message has to begin with the file and path, hence the comparison with 0. Any of the
    // errors may match, so their order is free; with the count of five above, each path must have
    // its own error.
    for (const auto& e : errors) named |= e.find(std::string("content/project.json: ") + path) == 0;
    EXPECT_TRUE(named) << path;
  }
  // Rejected values keep what the first project set, not the engine's defaults, and gravity is
  // refused whole although two of its three numbers were valid.
  EXPECT_EQ(Physics::gravity(), (Vector3{0, -5, 0}));
  EXPECT_FLOAT_EQ(engine().fixedDeltaTime(), 0.01f);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
}

}  // namespace
}  // namespace ra::test
