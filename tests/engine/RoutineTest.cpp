/*
 * Drives coroutines and delayed calls through engine frames and judges them by the order or count
 * of strings they append to one shared log. A test starts work on the Waiter, advances the engine,
 * then reads the log. Seconds and Frames each have two meanings here: called on w they make a
 * coroutine, called bare in a test they move the engine on.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// Outlives a single test, so the fixture constructor empties it before making a new Waiter.
std::vector<std::string> g_log;

class Waiter : public Behaviour {
 public:
  Coroutine Seconds(float s) {
    co_await WaitForSeconds{s};
    g_log.push_back("seconds");
  }
  Coroutine Realtime(float s) {
    co_await WaitForSecondsRealtime{s};
    g_log.push_back("realtime");
  }
  Coroutine Frames() {
    g_log.push_back("f0");
    co_await NextFrame{};
    g_log.push_back("f1");
    co_await NextFrame{};
    g_log.push_back("f2");
  }
  Coroutine End() {
    co_await EndOfFrame{};
    g_log.push_back("end");
  }
  Coroutine Step() {
    co_await NextFixedStep{};
    g_log.push_back("step");
  }
  Coroutine Child() {
    g_log.push_back("child-in");
    co_await NextFrame{};
    g_log.push_back("child-out");
  }
  Coroutine Parent() {
    co_await Child();
    g_log.push_back("parent-after");
  }
  // op is taken by value, so the coroutine holds its own reference across the wait.
  Coroutine Await(std::shared_ptr<Async<int>> op) {
    int v = co_await op;
    g_log.push_back("value " + std::to_string(v));
  }
  void LateUpdate() override { g_log.push_back("late"); }
  void Tick() { g_log.push_back("tick"); }
  void Once() { g_log.push_back("once"); }
};

class RoutineTest : public test::EngineFixture {
 protected:
  RoutineTest() {
    g_log.clear();
    w = GameObject::Create("w")->AddComponent<Waiter>();
  }
  int Count(const std::string& s) { return static_cast<int>(std::count(g_log.begin(), g_log.end(), s)); }
  Waiter* w;
};

TEST_F(RoutineTest, NextFrameResumesAfterUpdateBeforeLateUpdate) {
  w->StartCoroutine(w->Frames());
  EXPECT_EQ(g_log, (std::vector<std::string>{"f0"}));  // runs at once to the first wait
  Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"f0", "f1", "late"}));
  Frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"f0", "f1", "late", "f2", "late"}));
}

TEST_F(RoutineTest, GameSecondsStopWithTimeScaleZeroRealSecondsDoNot) {
  w->StartCoroutine(w->Seconds(0.5f));
  w->StartCoroutine(w->Realtime(0.5f));
  // Set after both waits began: 1.0 s of frames outlasts the 0.5 s real wait but adds nothing to
  // the game one, which ends once 0.6 s run at scale 1.
  Time::SetTimeScale(0);
  Seconds(1.0f);
  EXPECT_EQ(Count("realtime"), 1);
  EXPECT_EQ(Count("seconds"), 0);
  Time::SetTimeScale(1);
  Seconds(0.6f);
  EXPECT_EQ(Count("seconds"), 1);
}

TEST_F(RoutineTest, EndOfFrameAndFixedStep) {
  w->StartCoroutine(w->End());
  w->StartCoroutine(w->Step());
  engine().Frame(0.01f);  // no fixed step due yet
  EXPECT_EQ(Count("end"), 1);
  EXPECT_EQ(Count("step"), 0);
  engine().Frame(0.01f);
  EXPECT_EQ(Count("step"), 1);
}

TEST_F(RoutineTest, AwaitedRoutineRunsInsideAndResumesCaller) {
  w->StartCoroutine(w->Parent());
  EXPECT_EQ(g_log, (std::vector<std::string>{"child-in"}));
  Frames(1);
  // Stops the test before the indexing below could run past the end. Child and parent both resume
  // within the one frame, ahead of "late".
  ASSERT_GE(g_log.size(), 3u);
  EXPECT_EQ(g_log[1], "child-out");
  EXPECT_EQ(g_log[2], "parent-after");
}

TEST_F(RoutineTest, AsyncCompletedOnAnotherThreadResumesOnTheFrame) {
  auto op = std::make_shared<Async<int>>();
  w->StartCoroutine(w->Await(op));
  Frames(3);
  EXPECT_EQ(Count("value 7"), 0);
  // Joining sets the result before the next frame begins, so one frame is enough to resume.
  std::thread([op] { op->Complete(7); }).join();
  Frames(1);
  EXPECT_EQ(Count("value 7"), 1);
}

TEST_F(RoutineTest, RoutinesEndWhenDisabledOrDestroyedOrStopped) {
  w->StartCoroutine(w->Seconds(0.1f));
  // Enabling again does not revive the routine: 0.3 s outlasts its 0.1 s wait, so a survivor would
  // have logged.
  w->SetEnabled(false);
  w->SetEnabled(true);
  Seconds(0.3f);
  EXPECT_EQ(Count("seconds"), 0);

  w->StartCoroutine(w->Seconds(0.1f));
  w->StopAllCoroutines();
  Seconds(0.3f);
  EXPECT_EQ(Count("seconds"), 0);

  RoutineId id = w->StartCoroutine(w->Seconds(0.1f));
  w->StopCoroutine(id);
  Seconds(0.3f);
  EXPECT_EQ(Count("seconds"), 0);

  // Destroying comes last because the earlier cases still start routines on w.
  w->StartCoroutine(w->Seconds(0.1f));
  Destroy(w->gameObject());
  Seconds(0.3f);
  EXPECT_EQ(Count("seconds"), 0);
}

TEST_F(RoutineTest, StartOnInactiveBehaviourLogsAndDoesNothing) {
  w->gameObject()->SetActive(false);
  EXPECT_FALSE(w->StartCoroutine(w->Frames()));
  EXPECT_TRUE(log_.HasErrors());
  // "f0" comes before the first wait, so an empty log shows the body never began.
  EXPECT_TRUE(g_log.empty());
}

TEST_F(RoutineTest, InvokeRepeatingCancelAndIsInvoking) {
  // Ticks fall due at 1 s and 26 s. The checks stand at 0.9, 1.1 and 26.1 s, and the last, at 56.1
  // s, is past the cancelled tick at 51 s.
  w->InvokeRepeating(&Waiter::Tick, 1.0f, 25.0f);
  w->Invoke(&Waiter::Once, 0.5f);
  EXPECT_TRUE(w->IsInvoking(&Waiter::Tick));
  Seconds(0.9f);
  EXPECT_EQ(Count("once"), 1);
  EXPECT_EQ(Count("tick"), 0);
  EXPECT_FALSE(w->IsInvoking(&Waiter::Once));
  Seconds(0.2f);
  EXPECT_EQ(Count("tick"), 1);
  Seconds(25.0f);
  EXPECT_EQ(Count("tick"), 2);
  w->CancelInvoke(&Waiter::Tick);
  EXPECT_FALSE(w->IsInvoking(&Waiter::Tick));
  Seconds(30.0f);
  EXPECT_EQ(Count("tick"), 2);
}

}  // namespace
}  // namespace ra
