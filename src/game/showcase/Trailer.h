#pragma once
// Trailer: on a trailer or a swinging rear axle below a showcase vehicle. It swings towards
// its lock like a steering wheel (a rear one by default, so against the steering), as fast as
// the vehicle goes relative to its top speed: a standing vehicle's trailer does not swing.

#include "game/showcase/SteeredPivot.h"

namespace ra::game {

class Trailer : public SteeredPivot {
 public:
  float CurrentSteerengSpeed = 0;  // |speed / maxSpeed| of the vehicle

  Trailer() { rear = true; }
  void FixedUpdate() override;
};

}  // namespace ra::game
