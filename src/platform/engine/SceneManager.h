#pragma once
// Scenes: a build list of names (0 is the loading scene, 1 the main scene), loaded by index
// or name. A load replaces every object of the active scene except those kept with
// DontDestroyOnLoad; it happens at the end of the frame that asks for it.
//
// Where scene contents come from is the content module's business: it installs a
// SceneSource, whose Prepare may run on a worker thread (LoadSceneAsync) and whose Activate
// builds the objects on the main thread. Prepare does everything that needs no engine state
// (reading files, decoding images, preparing meshes) and counts that work in a LoadProgress,
// which is what a background load's progress reports.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"

namespace ra {

class GameObject;

struct Scene {
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return buildIndex >= 0; }
};

// Work units of a scene's preparation, counted by the preparing thread and read by any. A
// source adds units as it learns of work (AddWork) and marks them done as it finishes each;
// fraction() is done over known, 0 while nothing is known yet.
class LoadProgress {
 public:
  void AddWork(int units) { total_.fetch_add(units, std::memory_order_acq_rel); }
  void Done(int units = 1) { done_.fetch_add(units, std::memory_order_acq_rel); }
  int total() const { return total_.load(std::memory_order_acquire); }
  int done() const { return done_.load(std::memory_order_acquire); }
  float fraction() const;

 private:
  std::atomic<int> total_{0}, done_{0};
};

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Reads and checks the scene's data, counting the work in `progress`; thread-safe. Null on
  // failure (already logged).
  virtual std::shared_ptr<const void> Prepare(const std::string& sceneName,
                                              LoadProgress& progress) = 0;
  // Builds the prepared scene's objects into the (new, empty) active scene.
  virtual void Activate(const std::string& sceneName, std::shared_ptr<const void> prepared) = 0;
};

// A background scene load. progress() is 0.9 times the share of the preparation done (see
// LoadProgress), so it climbs to 0.9 as the data is read and holds there until
// allowSceneActivation is set; the scene then replaces the old one at the end of a frame and
// the operation is done (1).
class SceneLoadOperation : public AsyncOperation {
 public:
  bool allowSceneActivation = true;
  float progress() const override;
  // The preparation's own counts, for a loading screen that wants to say more.
  const LoadProgress& work() const { return work_; }

 private:
  friend class Engine;
  LoadProgress work_;
  std::shared_ptr<const void> prepared_;
  std::atomic<bool> preparedReady_{false};
  void Finish() { MarkDone(); }
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<std::string> sceneNames);
  static void SetSource(std::shared_ptr<SceneSource> source);
  static int sceneCountInBuildSettings();

  static void LoadScene(int buildIndex);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  static Scene GetActiveScene();

  static void DontDestroyOnLoad(GameObject* object);
};

// Free-function spelling used by game code.
inline void DontDestroyOnLoad(GameObject* object) { SceneManager::DontDestroyOnLoad(object); }

}  // namespace ra
