#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

Event<> g_event;
Event<int> g_scored;
std::vector<int> g_hits;

class Listener : public Behaviour {
 public:
  int id = 0;
  Listener* other = nullptr;
  bool removeOtherOnRaise = false;
  bool addSelfAgain = false;
  void OnEnable() override { g_event.Add(this, &Listener::Handle); }
  void OnDisable() override { g_event.Remove(this, &Listener::Handle); }
  void Handle() {
    g_hits.push_back(id);
    if (removeOtherOnRaise && other) other->SetEnabled(false);
    if (addSelfAgain) {
      addSelfAgain = false;
      g_event.Add(this, &Listener::Handle);
    }
  }
  void Other() { g_hits.push_back(-id); }
  void Score(int s) { g_hits.push_back(s); }
};

class EventTest : public test::EngineFixture {
 protected:
  // No Clear of the events: what the last test left belongs to its engine, which is gone.
  EventTest() { g_hits.clear(); }
  Listener* Make(int id) {
    auto* l = GameObject::Create("l")->AddComponent<Listener>();
    l->id = id;
    return l;
  }
};

TEST_F(EventTest, AddAndRemoveByObjectAndMember) {
  Listener* a = Make(1);
  Listener* b = Make(2);
  g_event.Add(a, &Listener::Other);
  EXPECT_EQ(g_event.size(), 3u);
  g_event.Remove(a, &Listener::Handle);  // leaves a's other handler and b's
  g_event.Raise();
  EXPECT_EQ(g_hits, (std::vector<int>{2, -1}));
  b->SetEnabled(false);
  g_event.Remove(a, &Listener::Other);
  EXPECT_FALSE(g_event.hasHandlers());
}

TEST_F(EventTest, RaiseWorksOnSnapshot) {
  Listener* a = Make(1);
  Listener* b = Make(2);
  a->other = b;
  a->removeOtherOnRaise = true;
  a->addSelfAgain = true;
  g_event.Raise();
  // b was removed during the raise but the raise in progress still calls it; a's second
  // registration only counts from the next raise.
  EXPECT_EQ(g_hits, (std::vector<int>{1, 2}));
  g_hits.clear();
  g_event.Raise();
  EXPECT_EQ(g_hits, (std::vector<int>{1, 1}));
}

TEST_F(EventTest, DestroyedHandlerIsSkippedAndArgumentsPass) {
  Listener* a = Make(1);
  g_scored.Add(a, &Listener::Score);
  g_scored.Raise(42);
  EXPECT_EQ(g_hits, (std::vector<int>{42}));
  engine().DestroyImmediate(a->gameObject());
  g_hits.clear();
  g_scored.Raise(7);  // a never removed its Score handler; it must not be called
  EXPECT_TRUE(g_hits.empty());
  EXPECT_FALSE(g_scored.hasHandlers());
}

// A handler that is no world object's: a member of a plain class.
struct Tally {
  int calls = 0;
  void Score(int) { ++calls; }
};

// What a menu reload leaves behind: handlers of the last engine's objects that never removed
// themselves, a lambda and a plain class's member added while it ran. The next engine's objects
// take the same slots, often the same addresses; no old handler may run or be counted, while a
// handler added before any engine ran (a placeholder of static start-up) stays.
TEST(EventAcrossEngines, HandlersOfATornDownEngineAreDroppedAndNeverCalled) {
  Event<int> scored;  // stands for a static: it outlives both engines
  g_hits.clear();
  int placeholderCalls = 0, lambdaCalls = 0;
  Tally tally;
  scored.Add([&](int) { ++placeholderCalls; });
  {
    Engine first;
    for (int i = 1; i <= 3; ++i) {
      auto* l = GameObject::Create("old")->AddComponent<Listener>();
      l->id = i;
      scored.Add(l, &Listener::Score);
    }
    scored.Add([&](int) { ++lambdaCalls; });
    scored.Add(&tally, &Tally::Score);
    scored.Raise(1);
    EXPECT_EQ(g_hits.size(), 3u);
  }
  Engine second;
  for (int i = 0; i < 3; ++i) GameObject::Create("new")->AddComponent<Listener>()->id = 10 + i;
  auto* fresh = GameObject::Create("fresh")->AddComponent<Listener>();
  scored.Add(fresh, &Listener::Score);
  g_hits.clear();
  scored.Raise(7);
  EXPECT_EQ(g_hits, (std::vector<int>{7}));
  EXPECT_EQ(lambdaCalls, 1);
  EXPECT_EQ(tally.calls, 1);
  EXPECT_EQ(placeholderCalls, 2);
  EXPECT_EQ(scored.size(), 2u);  // the placeholder and fresh's handler
}

}  // namespace
}  // namespace ra
