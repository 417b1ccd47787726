#pragma once
// Rotation: a spinner. Every frame it turns its object about its own z axis by speed degrees
// per second of game time.

#include "platform/engine/Behaviour.h"

namespace ra::game {

class Rotation : public Behaviour {
 public:
  float speed = 1000;  // degrees per second

  void Update() override;
};

}  // namespace ra::game
