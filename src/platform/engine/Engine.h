#pragma once
// The engine: owns the world's objects, runs the frame loop, and keeps the clocks, the
// scenes, the routines and the destruction queue.
//
// Frame order (Frame):
//   systems' BeginFrame (input) → pending Starts → zero or more fixed steps of
//   fixedDeltaTime, each: FixedUpdate, systems' FixedStep (physics and contacts), routines
//   waiting for a step → pending Starts → Update → routines waiting for a frame or seconds,
//   then due Invokes → LateUpdate → systems' Render → routines waiting for the end of the
//   frame → due destructions → a requested scene load → the frame's saved progress written
//   in one transaction (PlayerPrefs::Save).
//
// Sections: lifetime and access · loop and clocks · objects · scenes · internals.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Scheduler.h"

namespace ra {

class Engine {
 public:
  // --- lifetime and access ---------------------------------------------------------------
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine& Current();
  static bool HasCurrent();

  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // --- loop and clocks ---------------------------------------------------------------------
  // One frame; realDeltaSeconds is the wall time since the previous frame (a headless run
  // passes a fixed value so that runs repeat exactly).
  void Frame(float realDeltaSeconds);
  void SetFixedDeltaTime(float seconds) { fixedDt_ = seconds; }
  double gameTime() const { return inFixed_ ? fixedTime_ : time_; }
  double realTime() const { return realTime_; }
  int frameCount() const { return frameCount_; }
  std::uint64_t fixedStepCount() const { return fixedSteps_; }

  // --- objects -------------------------------------------------------------------------------
  GameObject* CreateGameObject(std::string name, Transform* parent);
  // Destroys at the end of the frame in which `delaySeconds` of game time have passed.
  void Destroy(Object* object, float delaySeconds = 0.0f);
  // Destroys now. Only for the engine's own passes and tools; game code uses Destroy.
  void DestroyImmediate(Object* object);
  // Root objects of every loaded scene (kept objects included), in order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* r : roots_) {
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  Scheduler& scheduler() { return scheduler_; }

  // --- scenes ---------------------------------------------------------------------------------
  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  void SetSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
  void RequestLoad(int buildIndex);
  std::shared_ptr<SceneLoadOperation> RequestLoadAsync(int buildIndex);
  // On, the end of a frame waits for every background preparation asked for so far, so a load
  // is ready on the same frame however busy the machine is (a run of fixed frames that must
  // repeat exactly); off (a player's game), frames go on while the worker reads.
  void SetWaitForBackgroundLoads(bool wait) { waitForLoads_ = wait; }
  const Scene& activeScene() const { return activeScene_; }
  void Keep(GameObject* root);
  // Loads a scene at once (start-up, tests). Game code uses SceneManager::LoadScene.
  void LoadSceneNow(int buildIndex);

  // --- internals used by GameObject, Transform and Behaviour ------------------------------
  void Attach(GameObject* g, Component* c);
  void Reparent(GameObject* g, Transform* parent);
  int RootIndex(const GameObject* g) const;
  void SetRootIndex(GameObject* g, int index);
  void RefreshActive(GameObject* g);
  void RefreshLive(Component* c);
  void BroadcastFocus(bool focused);
  // The run ends: every active behaviour's OnApplicationQuit, once, before the engine goes.
  void BroadcastQuit();
  float deltaTime() const { return inFixed_ ? fixedDt_ : dt_; }
  float unscaledDeltaTime() const { return inFixed_ ? fixedDt_ : unscaledDt_; }
  float fixedDeltaTime() const { return fixedDt_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

 private:
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };
  struct PendingLoad {
    int buildIndex = -1;
    std::shared_ptr<SceneLoadOperation> op;  // null for a plain LoadScene
    std::future<void> prepare;
  };

  void RunPendingStarts();
  template <int List, void (Behaviour::*Call)()>
  void Walk();
  void AddToLists(Behaviour* b);
  void RemoveFromLists(Behaviour* b);
  void CompactLists();
  void ProcessDestroys(bool all);
  void DestroyTree(GameObject* root);
  void DestroyComponent(Component* c);
  // Marks `c` as going, stops its routines and Invokes and calls its OnDestroy (once awoken).
  void DeliverDestroy(Component* c);
  void ProcessLoads();
  void PerformLoad(int buildIndex, std::shared_ptr<const void> prepared);

  // The table is declared first so it is destroyed last: objects may look others up while
  // they are deleted.
  ObjectTable table_;
  Engine* previous_ = nullptr;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  Scheduler scheduler_;

  std::vector<GameObject*> roots_;
  std::vector<Behaviour*> lists_[3];  // Update, FixedUpdate, LateUpdate; null = removed
  bool listsDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<PendingDestroy> pendingDestroy_;

  std::vector<std::string> buildList_;
  std::shared_ptr<SceneSource> source_;
  Scene activeScene_;
  std::vector<PendingLoad> loads_;

  double time_ = 0, unscaledTime_ = 0, realTime_ = 0, fixedTime_ = 0;
  float dt_ = 0, unscaledDt_ = 0, fixedDt_ = 0.02f, timeScale_ = 1;
  int frameCount_ = 0;
  std::uint64_t fixedSteps_ = 0;
  bool inFixed_ = false;
  bool waitForLoads_ = false;
};

// Game code's spelling of destruction: at the end of this frame, or after `delaySeconds`.
inline void Destroy(Object* object, float delaySeconds = 0.0f) {
  if (object) Engine::Current().Destroy(object, delaySeconds);
}
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f) {
  Destroy(static_cast<Object*>(ref.get()), delaySeconds);
}

}  // namespace ra
