#pragma once
// Scenes: a build list of names (0 is the loading scene, 1 the main scene), loaded by index
// or name. A load replaces every object of the active scene except those kept with
// DontDestroyOnLoad; it happens at the end of the frame that asks for it.
//
// Where scene contents come from is the content module's business: it installs a
// SceneSource, whose Prepare may run on a worker thread (LoadSceneAsync) and whose Activate
// builds the objects on the main thread.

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

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Reads and checks the scene's data; thread-safe. Null on failure (already logged).
  virtual std::shared_ptr<const void> Prepare(const std::string& sceneName) = 0;
  // Builds the prepared scene's objects into the (new, empty) active scene.
  virtual void Activate(const std::string& sceneName, std::shared_ptr<const void> prepared) = 0;
};

// A background scene load. progress() climbs to 0.9 while the data is read and holds there
// until allowSceneActivation is set; the scene then replaces the old one at the end of a
// frame and the operation is done.
class SceneLoadOperation : public AsyncOperation {
 public:
  bool allowSceneActivation = true;
  float progress() const override;

 private:
  friend class Engine;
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
