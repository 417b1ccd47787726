#pragma once
// LoadToMainScene: the loading screen of the game's first scene. One second after it starts it
// loads the main scene (build index 1) in the background with activation held, showing
// "LOADING : <percent>%" and a bar filled to the load's progress every frame, and lets the
// main scene in once the progress reaches 0.9, where the engine holds it: so the line shows at
// most 90 and the bar is 0.9 full when the main scene replaces the screen.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ra::game {

class LoadToMainScene : public Behaviour {
 public:
  Ref<Text> loadinText;
  Ref<Image> loadingImage;

  void Start() override;
  void LoadNextScene();

 private:
  Coroutine LoadScene();
};

}  // namespace ra::game
