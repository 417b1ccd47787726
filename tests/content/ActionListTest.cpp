/*
 * Checks the calls a content file wires into a Trigger's onClick list: which object and method
 * they reach, what happens once a target is gone or redirected, and which wirings are refused. The
 * tests write a template as JSON, instantiate it and, unless the wiring itself is the error, call
 * Invoke. Calls to Probe leave two traces: the static events log, which all copies share and which
 * is therefore cleared just before Invoke, and counters on each object, which tell the copies
 * apart.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"

namespace ra::test {
namespace {

using ActionListTest = ContentFixture;

// Target paths start at Panel's root. The fourth call names no target and so goes to the Probe on
// the root itself; its method, Target, records no event, which is why four wired calls leave three
// entries in Probe::events.
constexpr const char* kPanel = R"({
  "name": "Panel",
  "components": [
    {"type": "Probe"},
    {"type": "Trigger", "onClick": [
      {"target": "A", "component": "Probe", "method": "Poke"},
      {"target": "B", "component": "Probe", "method": "Add", "arg": 5},
      {"target": "A", "component": "Probe", "method": "Add", "arg": 2},
      {"component": "Probe", "method": "Target", "arg": "B"} ]} ],
  "children": [
    {"name": "A", "components": [ {"type": "Probe"} ]},
    {"name": "B", "components": [ {"type": "Probe"} ]} ] })";

TEST_F(ActionListTest, WiredCallsReachTheMethodsOfTheirOwnCopy) {
  Write("prefabs/Panel.json", kPanel);
  Prefab panel = Prefab::Load("Panel");
  GameObject* first = Instantiate(panel);
  GameObject* second = Instantiate(panel);
  EXPECT_TRUE(Errors().empty()) << Errors().front();

  Probe::events.clear();
  const ActionList& clicks = first->GetComponent<Trigger>()->onClick;
  ASSERT_EQ(clicks.size(), 4u);
  clicks.Invoke();

  EXPECT_EQ(Probe::events, (std::vector<std::string>{"Poke A", "Add B", "Add A"}));
  EXPECT_EQ(ProbeOn(first, "A")->pokes, 1);
  EXPECT_EQ(ProbeOn(first, "A")->total, 2);
  EXPECT_EQ(ProbeOn(first, "B")->total, 5);
  // A reference argument is bound into the same copy.
  EXPECT_EQ(ProbeOn(first)->lastTarget.get(), first->transform()->Find("B")->gameObject());
  // Both copies come from one template, so a call bound to the wrong copy would show up in these
  // counters.
  EXPECT_EQ(ProbeOn(second, "A")->pokes, 0);
  EXPECT_EQ(ProbeOn(second, "B")->total, 0);
}

TEST_F(ActionListTest, CodeListenersFollowTheWiredCallsAndGoneTargetsAreSkipped) {
  Write("prefabs/Panel.json", kPanel);
  GameObject* g = Instantiate(Prefab::Load("Panel"));
  ActionList& clicks = g->GetComponent<Trigger>()->onClick;
  clicks.AddListener([] { Probe::events.push_back("code"); });
  Destroy(g->transform()->Find("A")->gameObject());
  Frames(1);

  Probe::events.clear();
  clicks.Invoke();
  // Both calls to A are skipped without stopping the list, Target on the root logs nothing, and
  // the code listener runs last.
  EXPECT_EQ(Probe::events, (std::vector<std::string>{"Add B", "code"}));
}

// A manager kept across scene loads takes over the calls the reloaded scene wired to its own
// copy: once that copy is gone they run on the kept one, and on nothing else.
TEST_F(ActionListTest, CallsToARedirectedObjectRunOnItsHeirOnceItIsGone) {
  Write("prefabs/Panel.json", kPanel);
  GameObject* kept = Instantiate(Prefab::Load("Panel"));
  GameObject* reloaded = Instantiate(Prefab::Load("Panel"));
  Probe* heir = ProbeOn(kept, "A");
  ActionList::Redirect(*ProbeOn(reloaded, "A"), *heir);
  Destroy(reloaded->transform()->Find("A")->gameObject());
  Frames(1);

  Probe::events.clear();
  reloaded->GetComponent<Trigger>()->onClick.Invoke();
  EXPECT_EQ(Probe::events, (std::vector<std::string>{"Poke A", "Add B", "Add A"}));
  // Both copies call the object A, so the events cannot tell which one ran the calls. The counters
  // of the kept Probe can: one Poke and one Add of 2.
  EXPECT_EQ(heir->pokes, 1);
  EXPECT_EQ(heir->total, 2);
  EXPECT_EQ(ProbeOn(kept, "B")->total, 0) << "B was not redirected: its own copy's call";
  EXPECT_EQ(ProbeOn(reloaded, "B")->total, 5);
}

TEST_F(ActionListTest, SetActiveShowsAndHidesTheTargetObjectItself) {
  // GameObject in a wired call means the target object itself, not a component on it. Shop starts
  // inactive and Play active, so each call has a state to change.
  Write("prefabs/Menu.json", R"({
    "name": "Menu",
    "components": [{"type": "Trigger", "onClick": [
      {"target": "Shop", "component": "GameObject", "method": "SetActive", "arg": true},
      {"target": "Play", "component": "GameObject", "method": "SetActive", "arg": false}]}],
    "children": [{"name": "Shop", "active": false}, {"name": "Play"}]})");
  GameObject* menu = Instantiate(Prefab::Load("Menu"));
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  menu->GetComponent<Trigger>()->onClick.Invoke();
  EXPECT_TRUE(menu->transform()->Find("Shop")->gameObject()->activeSelf());
  EXPECT_FALSE(menu->transform()->Find("Play")->gameObject()->activeSelf());
}

TEST_F(ActionListTest, SetActiveCallsThatCannotWorkAreContentErrors) {
  struct Case {
    const char* call;
    const char* error;
  };
  int n = 0;
  for (const Case& c : {
           Case{R"({"component": "GameObject", "method": "SetActive"})", "needs an argument"},
           Case{R"({"component": "GameObject", "method": "SetActive", "arg": 1})", "true or false"},
           Case{R"({"component": "GameObject", "method": "Destroy", "arg": true})",
                "GameObject has no method \"Destroy\""},
       }) {
    SCOPED_TRACE(c.call);
    const std::size_t before = Errors().size();
    // Templates are cached by name, so each case gets its own, Bad0 to Bad2.
    const std::string name = "Bad" + std::to_string(n++);
    Write("prefabs/" + name + ".json", R"({"name": "Bad", "components": [{"type": "Trigger",
      "onClick": [)" + std::string(c.call) +
                                           "]}]}");
    Instantiate(Prefab::Load(name));
    // The log is not cleared between cases, so the first new error sits at index before; this
    // assertion makes sure it exists.
    ASSERT_GT(Errors().size(), before);
    EXPECT_NE(Errors()[before].find(c.error), std::string::npos) << Errors()[before];
  }
}

}  // namespace
}  // namespace ra::test
