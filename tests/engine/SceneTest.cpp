#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"

namespace ra {
namespace {

// A manager kept across loads: the first copy publishes itself, a later copy removes its
// own object as it wakes.
class Manager : public Behaviour {
 public:
  static inline Ref<Manager> instance;
  int state = 0;
  void Awake() override {
    if (instance && instance.get() != this) {
      Destroy(gameObject());
      return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
  }
};

// Builds scenes in code: every scene holds a manager and one plain object named after it.
class CodeScenes : public SceneSource {
 public:
  int prepares = 0;
  std::shared_ptr<const void> Prepare(const std::string& name, LoadProgress&) override {
    ++prepares;
    return std::make_shared<std::string>(name);
  }
  void Activate(const std::string& name, std::shared_ptr<const void>) override {
    GameObject::Create("Manager")->AddComponent<Manager>();
    GameObject::Create("thing-" + name);
  }
};

class SceneTest : public test::EngineFixture {
 protected:
  SceneTest() {
    Manager::instance = nullptr;
    source = std::make_shared<CodeScenes>();
    SceneManager::SetBuildList({"Loading", "Main"});
    SceneManager::SetSource(source);
  }
  std::shared_ptr<CodeScenes> source;
};

TEST_F(SceneTest, ReloadKeepsFirstManagerAndItsState) {
  engine().LoadSceneNow(1);
  ASSERT_TRUE(Manager::instance);
  Manager* first = Manager::instance.get();
  first->state = 99;

  SceneManager::LoadScene("Main");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  Frames(1);  // the load happens at the end of the frame
  EXPECT_EQ(Manager::instance.get(), first);
  EXPECT_EQ(Manager::instance->state, 99);
  EXPECT_EQ(CountRoots("Manager"), 1);
  EXPECT_EQ(CountRoots("thing-Main"), 1);
}

TEST_F(SceneTest, LoadReplacesSceneObjectsButNotKeptOnes) {
  engine().LoadSceneNow(0);
  Ref<GameObject> loadingThing = GameObject::Find("thing-Loading");
  ASSERT_TRUE(loadingThing);
  SceneManager::LoadScene(1);
  Frames(1);
  EXPECT_FALSE(loadingThing);
  EXPECT_TRUE(GameObject::Find("thing-Main"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
  engine().LoadSceneNow(0);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  // The data is read on a worker thread; give it real time.
  FramesUntil([&] { return op->progress() >= 0.9f; });
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  Frames(5);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
}

// Prepares in four counted units, each one only when the test lets it, so the test sees every
// step of the progress while frames go on.
class SteppedScenes : public SceneSource {
 public:
  std::mutex mutex;
  std::condition_variable wake;
  int allowed = 0;  // units the test has let through
  std::shared_ptr<const void> Prepare(const std::string& name, LoadProgress& progress) override {
    progress.AddWork(4);
    for (int unit = 1; unit <= 4; ++unit) {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return allowed >= unit; });
      progress.Done();
    }
    return std::make_shared<std::string>(name);
  }
  void Activate(const std::string& name, std::shared_ptr<const void>) override {
    GameObject::Create("thing-" + name);
  }
  void Allow(int units) {
    {
      std::lock_guard lock(mutex);
      allowed = units;
    }
    wake.notify_all();
  }
};

TEST_F(SceneTest, AsyncProgressIsTheShareOfThePreparationDoneAndFramesGoOnMeanwhile) {
  engine().LoadSceneNow(0);
  auto stepped = std::make_shared<SteppedScenes>();
  SceneManager::SetSource(stepped);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  const auto waitFor = [&](int units) {
    for (int i = 0; i < 5000 && op->work().done() < units; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  for (int units = 0; units <= 3; ++units) {
    stepped->Allow(units);
    waitFor(units);
    const int before = Time::frameCount();
    Frames(3);  // the worker is blocked: every frame still runs
    EXPECT_EQ(Time::frameCount(), before + 3);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f * static_cast<float>(units) / 4) << units;
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  }
  stepped->Allow(4);
  FramesUntil([&] { return op->progress() >= 0.9f; });
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "held while activation is not allowed";
  EXPECT_FALSE(GameObject::Find("thing-Main"));
  op->allowSceneActivation = true;
  // 0.9 is reached when the last unit is done; the worker may still be returning the prepared
  // scene, and the engine activates only once it has, so on a busy machine that is a frame or
  // more later.
  EXPECT_TRUE(FramesUntil([&] { return op->isDone(); }));
  EXPECT_TRUE(GameObject::Find("thing-Main"));
}

// A run that must repeat waits for the worker at the end of the next frame, so the load is
// ready, and activates, on the same frames however slow the worker is.
TEST_F(SceneTest, WaitingForBackgroundLoadsMakesALoadReadyAtTheEndOfTheNextFrame) {
  engine().LoadSceneNow(0);
  auto stepped = std::make_shared<SteppedScenes>();
  SceneManager::SetSource(stepped);
  engine().SetWaitForBackgroundLoads(true);
  auto op = SceneManager::LoadSceneAsync(1);
  op->allowSceneActivation = false;
  // The worker goes on only after a while, when the frame is long waiting for it.
  std::jthread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stepped->Allow(4);
  });
  Frames(1);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(GameObject::Find("thing-Main"));
}

TEST_F(SceneTest, UnknownSceneIsAnErrorNotACrash) {
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  Frames(1);
  EXPECT_TRUE(log_.Contains("Nowhere"));
  EXPECT_TRUE(log_.Contains("no scene 7"));
}

}  // namespace
}  // namespace ra
