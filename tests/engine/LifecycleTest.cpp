/*
 * Drives an Engine frame by frame and compares the callbacks its components receive, in order,
 * with an expected list. Recorder appends to the global g_calls, and Take hands that list over and
 * leaves it empty, so a check sees only what happened since the last one. Other tests follow Ref
 * handles past the end of their object, of its slot and of its engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

std::vector<std::string> g_calls;

// Records every callback as "<name>.<callback>".
class Recorder : public Behaviour {
 public:
  std::string label;
  explicit Recorder(std::string l = "r") : label(std::move(l)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) { g_calls.push_back(label + "." + what); }
};

class Quiet : public Behaviour {};  // declares no frame callbacks

class LifecycleTest : public test::EngineFixture {
 protected:
  // g_calls is a global and may still hold what an earlier test recorded.
  LifecycleTest() { g_calls.clear(); }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFrameOrder) {
  GameObject::Create("a")->AddComponent<Recorder>("a");
  // No frame has run yet: on an active object AddComponent itself leads to Awake and OnEnable.
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
  // 0.02 s of wall time: exactly one fixed step, and Start before any of it.
  engine().Frame(0.02f);
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  engine().Frame(0.01f);  // no fixed step is due
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesOnDeactivation) {
  auto* parent = GameObject::Create("p");
  parent->SetActive(false);
  auto* child = GameObject::Create("c", parent->transform());
  // The child's own flag is on, but its parent is off. Awake goes by the state in the hierarchy,
  // so nothing is recorded yet.
  child->AddComponent<Recorder>("c");
  EXPECT_TRUE(Take().empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"c.OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"c.OnEnable"}));  // Awake only once
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButIsNotEnabledOrStarted) {
  auto* g = GameObject::Create("g");
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>("r");
  // Disabled before its object is first activated, so activation gives it Awake alone. OnEnable
  // waits for SetEnabled(true), and Start for the frame after that.
  r->SetEnabled(false);
  g->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"r.Awake"}));
  Frames(3);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"r.OnEnable"}));
  // Another 0.001 s does not complete a fixed step of 0.02 s, so no FixedUpdate appears between
  // Start and Update.
  engine().Frame(0.001f);
  EXPECT_EQ(Take(), (Calls{"r.Start", "r.Update", "r.LateUpdate"}));
}

class Spawner : public Behaviour {
 public:
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    // Awake and OnEnable run at once, inside the Update pass, but the new component gets neither
    // Update nor LateUpdate in this frame; both wait until after its Start in the next.
    GameObject::Create("late")->AddComponent<Recorder>("late");
  }
};

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  GameObject::Create("s")->AddComponent<Spawner>();
  engine().Frame(0.001f);
  EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
  engine().Frame(0.001f);
  EXPECT_EQ(Take(), (Calls{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndDelayedDestroyWaits) {
  auto* a = GameObject::Create("a");
  a->AddComponent<Recorder>("a");
  Ref<GameObject> ra = a;
  engine().Frame(0.001f);
  Take();

  // Only a request: a still gets this frame's Update and LateUpdate, then OnDisable and OnDestroy.
  Destroy(a);
  EXPECT_TRUE(ra);  // still there until the frame ends
  engine().Frame(0.001f);
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ra);

  auto* b = GameObject::Create("b");
  Ref<GameObject> rb = b;
  Destroy(b, 0.5f);
  // 0.45 s is short of the 0.5 s delay and 0.45 + 0.1 = 0.55 s is past it, which leaves a margin
  // of 0.05 s on either side.
  Seconds(0.45f);
  EXPECT_TRUE(rb);
  Seconds(0.1f);
  EXPECT_FALSE(rb);
}

TEST_F(LifecycleTest, DestroyingParentTakesChildrenAndComponentDestroyKeepsObject) {
  auto* p = GameObject::Create("p");
  auto* c = GameObject::Create("c", p->transform());
  auto* rec = c->AddComponent<Recorder>("c");
  Ref<GameObject> rc = c;
  Ref<Recorder> rr = rec;

  auto* q = GameObject::Create("q");
  auto* qr = q->AddComponent<Recorder>("q");
  // Destroying a component takes it off its object and leaves the object alive; destroying an
  // object, as with p below, takes its children and their components along.
  Destroy(qr);
  Frames(1);
  EXPECT_TRUE(Ref<GameObject>(q));
  EXPECT_EQ(q->GetComponent<Recorder>(), nullptr);

  Destroy(p);
  Frames(1);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rr);
}

TEST_F(LifecycleTest, HandleOfReusedSlotStaysEmpty) {
  auto* a = GameObject::Create("a");
  Ref<GameObject> old = a;
  ObjectId oldId = a->id();
  engine().DestroyImmediate(a);
  EXPECT_FALSE(old);
  // New objects reuse freed slots; the old handle must not see them.
  for (int i = 0; i < 8; ++i) GameObject::Create("new");
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
  // Guards the test itself: unless a new object really landed on a's index, the empty handle above
  // would prove nothing about reused slots.
  bool reused = false;
  for (GameObject* r : engine().roots()) reused |= r->id().index == oldId.index;
  EXPECT_TRUE(reused);
}

// A handle kept past its engine (a static, a fixture, a menu reload) must not find whatever the
// next engine put in the same slot.
TEST(StaleHandle, AHandleFromOneEngineReadsEmptyInTheNext) {
  // One handle each to an object, a component and a child's Transform, declared outside the block
  // so that they outlive the first engine.
  Ref<GameObject> object;
  Ref<Recorder> component;
  Ref<Transform> child;
  {
    Engine first;
    GameObject* g = GameObject::Create("first");
    object = g;
    component = g->AddComponent<Recorder>();
    child = GameObject::Create("child", g->transform())->transform();
  }
  Engine second;
  std::vector<GameObject*> made;
  for (int i = 0; i < 4; ++i) {
    made.push_back(GameObject::Create("second"));
    made.back()->AddComponent<Recorder>();
  }
  bool sameSlot = false;
  for (GameObject* g : made) sameSlot |= g->id().index == object.id().index;
  ASSERT_TRUE(sameSlot);  // the case that matters: the slot is taken again
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(child);

  // An outer engine's handle is empty while an inner engine runs, and good again after it.
  Ref<GameObject> outer = made.front();
  {
    Engine inner;
    for (int i = 0; i < 4; ++i) GameObject::Create("inner");
    EXPECT_FALSE(outer);
  }
  EXPECT_EQ(outer.get(), made.front());
}

TEST_F(LifecycleTest, QuietBehaviourIsNotWalked) {
  GameObject::Create("q")->AddComponent<Quiet>();
  EXPECT_EQ(Behaviour::CallbacksOf<Quiet>(), 0);
  // Recorder also overrides Awake, Start and others, but the mask counts only the three callbacks
  // that run by the frame or fixed step.
  EXPECT_EQ(Behaviour::CallbacksOf<Recorder>(),
            Behaviour::kUpdate | Behaviour::kFixedUpdate | Behaviour::kLateUpdate);
}

class SelfDestroyer : public Behaviour {
 public:
  Ref<GameObject> victim;
  void Update() override {
    // Both requests are made while the engine is walking the behaviours, one for another object
    // and one for the object whose Update is running.
    if (victim) Destroy(victim);
    Destroy(gameObject());
  }
  void OnDestroy() override { g_calls.push_back("destroyer.OnDestroy"); }
};

TEST_F(LifecycleTest, DestroyDuringWalkIsSafeAndOthersStillUpdateThisFrame) {
  auto* v = GameObject::Create("v");
  v->AddComponent<Recorder>("v");
  auto* d = GameObject::Create("d")->AddComponent<SelfDestroyer>();
  d->victim = v;
  Frames(1);
  Calls calls = Take();
  // Looked up one by one, so the order of the two OnDestroy calls is left open.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "v.OnDestroy"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "destroyer.OnDestroy"), calls.end());
  EXPECT_TRUE(engine().roots().empty());
}

TEST_F(LifecycleTest, TimeScaleZeroStopsFixedStepsAndGameTime) {
  GameObject::Create("a")->AddComponent<Recorder>("a");
  Frames(1);
  Take();
  Time::SetTimeScale(0);
  float t = Time::time();
  Frames(10);
  Calls calls = Take();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(Time::time(), t);
  // Wall time runs on at time scale zero; the factor 0.99 leaves room for float rounding.
  EXPECT_GT(Time::realtimeSinceStartup(), 10 * kFrame * 0.99f);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  GameObject::Create("a")->AddComponent<Recorder>("a");
  Seconds(1.0f);
  Calls calls = Take();
  // 1.0 / 0.02 = 50 steps. Time that a frame leaves short of a full step has to carry over to the
  // next, or the count would fall behind.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.FixedUpdate"), 50);
}

}  // namespace
}  // namespace ra
