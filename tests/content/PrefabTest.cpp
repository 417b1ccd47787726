/*
 * Checks the way from a template file to live objects: loading and caching by name, copying,
 * nesting with overrides, placing, and the moment the copies wake. The tests write JSON, load it
 * with Prefab::Load and pass the handle to Instantiate, then compare references, poses and the
 * values Probe recorded in Awake. Two rules run through them: reference paths start at the root of
 * the file that contains them and bind inside each new copy, and a template stays cached until the
 * content root is set again.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"

namespace ra::test {
namespace {

using PrefabTest = ContentFixture;

// A segment whose root points at its own tip in three ways; two copies must not share.
constexpr const char* kSegment = R"({
  "name": "Segment",
  "components": [ {"type": "Probe", "peer": "Joint/Tip", "other": "Joint/Tip",
                   "otherTransform": "", "group": ["", "Joint", "Joint/Tip"]} ],
  "children": [
    {"name": "Joint", "children": [
      {"name": "Tip", "components": [ {"type": "Probe", "count": 4, "peer": ""} ]} ]} ]
})";

TEST_F(PrefabTest, InsideReferencesPointIntoEachNewCopy) {
  Write("prefabs/arm/Segment.json", kSegment);
  Prefab segment = Prefab::Load("arm/Segment");
  ASSERT_TRUE(segment.valid());
  // The name is the path given to Load, not the name written in the file, which is Segment.
  EXPECT_EQ(segment.name(), "arm/Segment");

  GameObject* a = Instantiate(segment);
  GameObject* b = Instantiate(segment);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  for (GameObject* g : {a, b}) {
    SCOPED_TRACE(g == a ? "first copy" : "second copy");
    GameObject* tip = g->transform()->Find("Joint/Tip")->gameObject();
    Probe* root = ProbeOn(g);
    // The path Joint/Tip gives a Probe here and a GameObject for other: the type of the field
    // decides what is taken from the object found.
    EXPECT_EQ(root->peer.get(), tip->GetComponent<Probe>());
    EXPECT_EQ(root->other.get(), tip);
    EXPECT_EQ(root->otherTransform.get(), g->transform());
    ASSERT_EQ(root->group.size(), 3u);
    EXPECT_EQ(root->group[0].get(), g);
    EXPECT_EQ(root->group[1].get(), tip->transform()->parent()->gameObject());
    EXPECT_EQ(root->group[2].get(), tip);
    // The tip's empty path means the root of the file, not the tip that holds the field.
    EXPECT_EQ(tip->GetComponent<Probe>()->peer.get(), root);
  }
  EXPECT_NE(ProbeOn(a)->peer.get(), ProbeOn(b)->peer.get());
}

TEST_F(PrefabTest, NestedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
  Write("prefabs/Wheel.json", R"({
    "name": "Wheel",
    "components": [ {"type": "Probe", "peer": "Hub", "count": 1} ],
    "children": [ {"name": "Hub", "transform": {"position": [0, 0, 1]},
                   "components": [ {"type": "Probe", "count": 2} ]} ] })");
  // Left and Right are two instances of Wheel under new names. In the override, target is looked
  // up from the wheel, so Hub is enough, while the value of other is a path from Car's root.
  Write("prefabs/Car.json", R"({
    "name": "Car",
    "components": [ {"type": "Probe", "other": "Right/Hub", "peer": "Left"} ],
    "children": [
      {"prefab": "Wheel", "name": "Left", "transform": {"position": [-1, 0, 0]},
       "overrides": [ {"target": "Hub", "type": "Probe", "count": 7, "other": "Right"} ]},
      {"prefab": "Wheel", "name": "Right", "tag": "wheel", "transform": {"position": [1, 0, 0]},
       "components": [ {"type": "Trigger"} ],
       "children": [ {"name": "Cap"} ]} ] })");

  GameObject* car = Instantiate(Prefab::Load("Car"));
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  Transform* left = car->transform()->Find("Left");
  Transform* right = car->transform()->Find("Right");
  ASSERT_TRUE(left && right);

  // Each wheel's root points at its own hub.
  EXPECT_EQ(ProbeOn(left->gameObject())->peer.get(), ProbeOn(car, "Left/Hub"));
  EXPECT_EQ(ProbeOn(right->gameObject())->peer.get(), ProbeOn(car, "Right/Hub"));
  // The car's own paths reach into the instances by their new names.
  EXPECT_EQ(ProbeOn(car)->other.get(), right->Find("Hub")->gameObject());
  EXPECT_EQ(ProbeOn(car)->peer.get(), ProbeOn(left->gameObject()));
  // The override changed one wheel only; its reference is the car file's.
  EXPECT_EQ(ProbeOn(car, "Left/Hub")->count, 7);
  EXPECT_EQ(ProbeOn(car, "Left/Hub")->other.get(), right->gameObject());
  // Right has no override and keeps the 2 from Wheel.json, so the change made for Left did not
  // reach the shared template.
  EXPECT_EQ(ProbeOn(car, "Right/Hub")->count, 2);
  // Node settings replace the template root's; additions join it.
  EXPECT_EQ(left->localPosition(), Vector3(-1, 0, 0));
  EXPECT_EQ(right->gameObject()->tag, "wheel");
  EXPECT_NE(right->gameObject()->GetComponent<Trigger>(), nullptr);
  // The template's own child comes first and the one added by the car file follows it.
  ASSERT_EQ(right->childCount(), 2);
  EXPECT_EQ(right->GetChild(0)->gameObject()->name, "Hub");
  EXPECT_EQ(right->GetChild(1)->gameObject()->name, "Cap");
}

TEST_F(PrefabTest, InstantiatePlacesTheCopy) {
  Write("prefabs/Box.json", R"({
    "transform": {"position": [0, 5, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
    "components": [ {"type": "Probe"} ] })");
  Prefab box = Prefab::Load("Box");
  GameObject* parent = GameObject::Create("Parent");
  // The offset tells local from world placement: without a given position the box keeps its own
  // (0, 5, 0) relative to the parent, which is (10, 5, 0) in the world.
  parent->transform()->SetPosition({10, 0, 0});

  GameObject* local = Instantiate(box, parent->transform());
  EXPECT_EQ(local->name, "Box");  // a root without a name takes the template's
  EXPECT_EQ(local->transform()->parent(), parent->transform());
  EXPECT_TRUE(Vector3::Approximately(local->transform()->position(), {10, 5, 0}));
  EXPECT_NEAR(local->transform()->eulerAngles().y, 90.0f, 1e-3f);

  // The position passed here is in world space and replaces the template's. Under a parent at x =
  // 10 the copy still ends up at x = 1, so its local x is -9. No scale is passed, so the
  // template's 2 remains.
  GameObject* placed = Instantiate(box, {1, 2, 3}, Quaternion::identity(), parent->transform());
  EXPECT_TRUE(Vector3::Approximately(placed->transform()->position(), {1, 2, 3}));
  EXPECT_EQ(placed->transform()->localScale(), Vector3(2, 2, 2));
  // Awake already saw the final pose.
  EXPECT_TRUE(Vector3::Approximately(ProbeOn(placed)->positionAtAwake, {1, 2, 3}));
}

TEST_F(PrefabTest, ObjectsWakeWithEveryFieldAndReferenceInPlace) {
  Write("prefabs/Life.json", R"({
    "name": "Life",
    "components": [ {"type": "Probe", "count": 5, "peer": "Child"} ],
    "children": [
      {"name": "Child", "components": [ {"type": "Probe", "count": 9} ]},
      {"name": "Sleeper", "active": false, "components": [ {"type": "Probe", "count": 3} ],
       "children": [ {"name": "Deep", "components": [ {"type": "Probe"} ]} ]} ] })");

  GameObject* g = Instantiate(Prefab::Load("Life"));
  Probe* root = ProbeOn(g);
  // countAtAwake starts at -1, so a 5 shows both that Awake ran and that count had been set by
  // then.
  EXPECT_EQ(root->countAtAwake, 5);
  EXPECT_TRUE(root->peerAtAwake);
  EXPECT_EQ(root->peerCountAtAwake, 9);  // the child's fields were set before anything woke
  EXPECT_EQ(ProbeOn(g, "Child")->countAtAwake, 9);

  Probe* sleeper = ProbeOn(g, "Sleeper");
  Probe* deep = ProbeOn(g, "Sleeper/Deep");
  // Sleeper is switched off in the file, and Deep, though active itself, sits below it, so neither
  // wakes on creation.
  EXPECT_EQ(sleeper->awakes, 0);
  EXPECT_EQ(deep->awakes, 0);
  EXPECT_FALSE(sleeper->gameObject()->activeSelf());
  sleeper->gameObject()->SetActive(true);
  EXPECT_EQ(sleeper->awakes, 1);
  EXPECT_EQ(sleeper->countAtAwake, 3);
  // Activating Sleeper also wakes the child that was asleep only because of its parent.
  EXPECT_EQ(deep->awakes, 1);
}

TEST_F(PrefabTest, InactiveRootOrParentKeepsTheCopyAsleep) {
  Write("prefabs/Off.json", R"({"active": false, "components": [ {"type": "Probe"} ]})");
  Write("prefabs/On.json", R"({"components": [ {"type": "Probe", "enabled": false} ]})");

  GameObject* off = Instantiate(Prefab::Load("Off"));
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(ProbeOn(off)->awakes, 0);

  GameObject* parent = GameObject::Create("Hidden");
  parent->SetActive(false);
  GameObject* on = Instantiate(Prefab::Load("On"), parent->transform());
  EXPECT_EQ(ProbeOn(on)->awakes, 0);
  parent->SetActive(true);
  // Waking depends on the object being active, not on the component being enabled, so Awake runs
  // once although enabled is false.
  EXPECT_EQ(ProbeOn(on)->awakes, 1);
  EXPECT_FALSE(ProbeOn(on)->enabled());
}

TEST_F(PrefabTest, TemplateMayNameItselfInAField) {
  // A spawner that spawns copies of itself is not a nesting cycle.
  Write("prefabs/Spawner.json", R"({"components": [ {"type": "Probe", "spawn": "Spawner"} ]})");
  Prefab spawner = Prefab::Load("Spawner");
  ASSERT_TRUE(spawner.valid());
  GameObject* first = Instantiate(spawner);
  // The field holds a handle to the template, not a nested copy, so loading has nothing to expand
  // without end. The handle equals the one Load returned and can be instantiated in turn.
  Prefab inner = ProbeOn(first)->spawn;
  EXPECT_TRUE(inner == spawner);
  EXPECT_NE(Instantiate(inner), nullptr);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(PrefabTest, TemplatesAreCachedUntilTheContentMoves) {
  Write("prefabs/Gem.json", R"({"components": [ {"type": "Probe", "count": 1} ]})");
  Prefab gem = Prefab::Load("Gem");
  // The file changes on disk, but the cached template still answers, with the old count of 1.
  Write("prefabs/Gem.json", R"({"components": [ {"type": "Probe", "count": 2} ]})");
  EXPECT_TRUE(Prefab::Load("Gem") == gem);
  EXPECT_EQ(ProbeOn(Instantiate(Prefab::Load("Gem")))->count, 1);

  // Setting the root drops the cache even when the path is the same, so the next Load reads the
  // new file and gets 2.
  Content::SetRoot(content_.path());
  EXPECT_EQ(ProbeOn(Instantiate(Prefab::Load("Gem")))->count, 2);
  EXPECT_FALSE(gem.valid());  // handles die with the cache they came from
}

TEST_F(PrefabTest, InvalidPrefabInstantiatesNothing) {
  EXPECT_EQ(Instantiate(Prefab{}), nullptr);
  EXPECT_TRUE(log_.Contains("Instantiate: no template given"));
  // Cleared so that the comparison below sees only what Load reports.
  log_.Clear();
  Prefab missing = Prefab::Load("Nowhere");
  EXPECT_FALSE(missing.valid());
  // A failed load still remembers the name that was asked for.
  EXPECT_EQ(missing.name(), "Nowhere");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Prefab::Load: no template named \"Nowhere\" "
                                               "(content/prefabs/Nowhere.json does not exist)"});
  EXPECT_EQ(Instantiate(missing, {0, 0, 0}, Quaternion::identity()), nullptr);
  // The test creates no objects of its own, so a root found here would have been left behind by
  // one of the failed calls.
  EXPECT_TRUE(engine().roots().empty());
}

}  // namespace
}  // namespace ra::test
