#pragma once
// BodiesPanel: on each shop list (the object with the ScrollRect). The list opens at its top:
// when it wakes, starts and is enabled (logging "Setting Pos " then), and again 0.03 seconds
// after it starts, once the items made at the shop's start are laid out. While setPos is on
// it holds the list at vertPos every frame.

#include "platform/engine/Behaviour.h"

namespace ra::game {

class BodiesPanel : public Behaviour {
 public:
  bool setPos = false;
  float vertPos = 0;  // normalized: 1 the top, 0 the bottom

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void SetPosAfteDelay();

 private:
  void ScrollToTop();
};

}  // namespace ra::game
