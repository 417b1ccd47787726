#pragma once
// diamondScript: drives one diamond pickup. It springs off in a random direction with a random
// spin when it starts, and removes itself when a new game starts, a multiplayer round restarts,
// the game is left, or it falls below the world (y < -109). A robot that drives over its
// "diamond" trigger collects it (the robot's controller pays and destroys it).
//
// In a multiplayer match diamonds are networked objects that the master client owns.
//
// Removal happens once: `isDestroyed` is set on the first request, and every later request
// (the height check keeps running until the end of the frame) does nothing.

#include "platform/engine/Behaviour.h"

namespace ra::game {

class diamondScript : public Behaviour {
 public:
  static constexpr float kFloor = -109.0f;  // world height below which a diamond is lost

  bool isDestroyed = false;

  // The diamond removes itself. In a multiplayer match the master client removes the networked
  // diamond from every game; the other game only marks it and waits for that removal.
  void LocalDestroy();
  // A robot of the other game touched it: its owner (the master client) removes it everywhere.
  void DestroyThisObj();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
};

}  // namespace ra::game
