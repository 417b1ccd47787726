#pragma once
// SceneLink: a menu control's way to another scene of the build list. Open loads the scene
// named sceneName at the end of the frame (the menu's showcase button, the showcase's way back
// to the menu); the managers kept across loads come along.

#include <string>

#include "platform/engine/Behaviour.h"

namespace ra::game {

class SceneLink : public Behaviour {
 public:
  std::string sceneName;

  void Open();
};

}  // namespace ra::game
