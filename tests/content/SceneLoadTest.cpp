#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "ContentFixture.h"
#include "platform/content/AssetKinds.h"
#include "platform/engine/SceneManager.h"

namespace ra::test {
namespace {

class SceneLoadTest : public ContentFixture {
 protected:
  SceneLoadTest() {
    Write("scenes/Loading.json", R"({"objects": [ {"name": "Boot"} ]})");
    Write("prefabs/Wheel.json", R"({
      "components": [ {"type": "Probe", "peer": "Hub"} ],
      "children": [ {"name": "Hub", "components": [ {"type": "Probe", "count": 2} ]} ] })");
    Write("scenes/Main.json", R"({"objects": [
      {"name": "GameManager", "components": [
        {"type": "Keeper", "state": 1, "spawn": "Arena/PlayerPos", "shown": ["Arena", "Spare"],
         "own": "GameManager/Slot"},
        {"type": "Probe", "other": "Arena/PlayerPos", "peer": "Spare"} ],
       "children": [ {"name": "Slot"} ]},
      {"name": "Arena", "layer": "Player", "children": [
        {"name": "PlayerPos", "transform": {"position": [-8, 1, 0]}} ]},
      {"prefab": "Wheel", "name": "Spare"} ]})");
    Write("project.json",
          R"({"scenes": ["Loading", "Main"], "layers": {"0": "Default", "8": "Player"}})");
    EXPECT_TRUE(Content::LoadProject());
    Content::InstallSceneSource();
    engine().LoadSceneNow(0);
  }
};

TEST_F(SceneLoadTest, LoadSceneByNameReplacesTheSceneWithItsFile) {
  ASSERT_EQ(CountRoots("Boot"), 1);
  SceneManager::LoadScene("Main");
  Frames(1);

  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_EQ(CountRoots("Boot"), 0);
  GameObject* arena = GameObject::Find("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->layer, 8);
  // References across the scene's roots, and into a template instance.
  Probe* manager = ProbeOn(GameObject::Find("GameManager"));
  EXPECT_EQ(manager->other.get(), GameObject::Find("Arena/PlayerPos"));
  EXPECT_EQ(manager->peer.get(), ProbeOn(GameObject::Find("Spare")));
  EXPECT_EQ(ProbeOn(GameObject::Find("Spare"))->peer.get(), ProbeOn(GameObject::Find("Spare/Hub")));
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::LoadSceneAsync("Main");
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  // The file is read on a worker thread; wait for it frame by frame.
  FramesUntil([&] { return op->progress() >= 0.9f; });
  ASSERT_FLOAT_EQ(op->progress(), 0.9f);
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  EXPECT_EQ(CountRoots("Arena"), 0);

  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
  EXPECT_EQ(CountRoots("Arena"), 1);
  EXPECT_EQ(CountRoots("Boot"), 0);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Assets named "asset:<x>", decoded by recording who asked, on which thread.
struct DecodedAssets {
  static inline std::mutex mutex;
  static inline std::vector<std::pair<std::string, std::thread::id>> decoded;
  static void Register() {
    AssetKinds::Add({"test-asset", [](std::string_view s) { return s.rfind("asset:", 0) == 0; },
                     [](std::string_view s) {
                       std::lock_guard lock(mutex);
                       decoded.emplace_back(std::string(s), std::this_thread::get_id());
                     }});
    decoded.clear();
  }
};

TEST_F(SceneLoadTest, ABackgroundLoadReadsDecodesAndChecksWhatItsFilesNameOnItsOwnThread) {
  DecodedAssets::Register();
  // The scene names a template (which nests another through a field) and a data file, which
  // names a template of its own; strings name assets, one of them twice.
  Write("prefabs/parts/Bolt.json", R"({"components": [ {"type": "Probe", "label": "asset:b"} ]})");
  Write("prefabs/Crate.json",
        R"({"components": [ {"type": "Probe", "spawn": {"prefab": "parts/Bolt"},
                                                   "label": "asset:a"} ]})");
  Write("prefabs/FromData.json", R"({"name": "FromData"})");
  Write("parts.json", R"({"list": [ {"model": "FromData", "icon": "asset:a"} ]})");
  Write("scenes/Main.json", R"({"objects": [
      {"name": "Shop", "components": [ {"type": "Probe", "label": "parts.json",
                                        "spawn": {"prefab": "Crate"}} ]} ]})");
  auto op = SceneManager::LoadSceneAsync("Main");
  op->allowSceneActivation = false;
  std::vector<float> seen;
  FramesUntil([&] {
    seen.push_back(op->progress());
    return op->progress() >= 0.9f;
  });
  ASSERT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "progress never runs backwards";
  // Parsed: the scene, three templates and the data file. Decoded: two assets. Checked: the
  // three templates and the scene.
  EXPECT_EQ(op->work().total(), 5 + 2 + 4);
  EXPECT_EQ(op->work().done(), op->work().total());
  {
    std::lock_guard lock(DecodedAssets::mutex);
    ASSERT_EQ(DecodedAssets::decoded.size(), 2u);
    for (const auto& [name, thread] : DecodedAssets::decoded)
      EXPECT_NE(thread, std::this_thread::get_id()) << name << " was decoded on the main thread";
  }
  // The template only the data file names was checked already: spoiling its file now changes
  // nothing for the game.
  Write("prefabs/FromData.json", "{ not json");
  EXPECT_TRUE(Prefab::Load("FromData").valid());
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_TRUE(ProbeOn(GameObject::Find("Shop"))->spawn.valid());
}

TEST_F(SceneLoadTest, KeptManagerSurvivesAReloadAndTakesOverTheNewScenesReferences) {
  SceneManager::LoadScene("Main");
  Frames(1);
  Ref<Keeper> first = Keeper::instance;
  ASSERT_TRUE(first);
  Ref<GameObject> slot = first->own;
  ASSERT_TRUE(slot);
  first->state = 42;

  SceneManager::LoadScene("Main");
  Frames(2);
  EXPECT_EQ(Keeper::wakes, 2);
  EXPECT_TRUE(first);
  EXPECT_EQ(Keeper::instance.get(), first.get());
  EXPECT_EQ(first->state, 42);  // run state, not a reference: the first copy's own
  EXPECT_EQ(Engine::Current().FindObjectsOfType<Keeper>().size(), 1u);
  EXPECT_EQ(CountRoots("GameManager"), 1);
  EXPECT_EQ(CountRoots("Arena"), 1);
  // The old scene's objects are gone; the kept copy points at the new scene's instead.
  ASSERT_TRUE(first->spawn);
  EXPECT_EQ(first->spawn->gameObject(), GameObject::Find("Arena/PlayerPos"));
  ASSERT_EQ(first->shown.size(), 2u);
  EXPECT_EQ(first->shown[0].get(), GameObject::Find("Arena"));
  EXPECT_EQ(first->shown[1].get(), GameObject::Find("Spare"));
  // A reference into the new copy's own tree would die with it: the kept one keeps its own.
  EXPECT_TRUE(slot);
  EXPECT_EQ(first->own, slot);
  EXPECT_EQ(slot->transform()->parent(), first->transform());
}

TEST_F(SceneLoadTest, BrokenSceneLoadsEmptyWithOneError) {
  Write("scenes/Main.json", R"({"objects": [ {"name": "Arena"} )");
  SceneManager::LoadScene("Main");
  Frames(1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("content/scenes/Main.json: parse error at line 1", 0), 0u)
      << Errors()[0];
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
  EXPECT_TRUE(Engine::Current().roots().empty());
}

}  // namespace
}  // namespace ra::test
