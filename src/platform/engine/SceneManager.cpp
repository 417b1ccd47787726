/*
 * Forwards scene requests to the current Engine, which holds the build list and carries out the
 * loads. Names are turned into build indices here first, and the progress figures of a background
 * load are computed here from its work counters.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace ra {

float LoadProgress::fraction() const {
  const int t = total(), d = done();
  if (t <= 0) return 0.0f;
  // 1 of 4 units gives 0.25. The value can fall when AddWork raises the total, and it is capped at
  // 1.
  return d >= t ? 1.0f : static_cast<float>(d) / static_cast<float>(t);
}

float SceneLoadOperation::progress() const {
  if (isDone()) return 1.0f;
  // A screen may allow activation once this reads 0.9; the engine still waits for the
  // preparation to return before it activates anything.
  if (preparedReady_.load(std::memory_order_acquire)) return 0.9f;
  // Half the work done reads as 0.45; the last tenth is left for activation.
  return 0.9f * work_.fraction();
}

void SceneManager::SetBuildList(std::vector<std::string> names) {
  Engine::Current().SetBuildList(std::move(names));
}
void SceneManager::SetSource(std::shared_ptr<SceneSource> source) {
  Engine::Current().SetSceneSource(std::move(source));
}
int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(Engine::Current().buildList().size());
}

namespace {
// The first match wins. An unknown name is logged and gives -1.
int IndexOf(std::string_view name) {
  const auto& list = Engine::Current().buildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  Debug::LogError("LoadScene: no scene named '" + std::string(name) +
                  "' in the build list; add it to the project file's \"scenes\"");
  return -1;
}
}  // namespace

void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex); }
void SceneManager::LoadScene(std::string_view name) {
  // An unknown name ends here, so the engine gets no request.
  if (int i = IndexOf(name); i >= 0) LoadScene(i);
}
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Engine::Current().RequestLoadAsync(buildIndex);
}
std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  // Here the index is passed on even when it is -1.
  return LoadSceneAsync(IndexOf(name));
}
Scene SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (object) Engine::Current().Keep(object);
}

}  // namespace ra
