#include "game/shell/LoadToMainScene.h"

#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Strings.h"

namespace ra::game {

namespace {
constexpr int kMainScene = 1;
constexpr float kStartDelay = 1.0f;  // seconds of the idle screen before the load starts
constexpr float kHeldProgress = 0.9f;
}  // namespace

void LoadToMainScene::Start() { Invoke(&LoadToMainScene::LoadNextScene, kStartDelay); }

void LoadToMainScene::LoadNextScene() { StartCoroutine(LoadScene()); }

Coroutine LoadToMainScene::LoadScene() {
  co_await NextFrame{};
  std::shared_ptr<SceneLoadOperation> op = SceneManager::LoadSceneAsync(kMainScene);
  op->allowSceneActivation = false;
  Debug::Log(Str("Pro :", op->progress()));
  // Ends with this object: activation replaces the scene it belongs to.
  while (!op->isDone()) {
    const float progress = op->progress();
    if (Text* t = loadinText.get()) t->text = Str("LOADING : ", progress * 100, "%");
    if (Image* bar = loadingImage.get()) bar->fillAmount = progress;
    if (progress >= kHeldProgress) op->allowSceneActivation = true;
    co_await NextFrame{};
  }
}

}  // namespace ra::game
