#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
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
  std::shared_ptr<const void> Prepare(const std::string& name) override {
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
  int CountNamed(const std::string& n) {
    int c = 0;
    for (GameObject* r : engine().roots()) c += r->name == n;
    return c;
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
  EXPECT_EQ(CountNamed("Manager"), 1);
  EXPECT_EQ(CountNamed("thing-Main"), 1);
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
  for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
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

TEST_F(SceneTest, UnknownSceneIsAnErrorNotACrash) {
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  Frames(1);
  EXPECT_TRUE(log_.Contains("Nowhere"));
  EXPECT_TRUE(log_.Contains("no scene 7"));
}

}  // namespace
}  // namespace ra
