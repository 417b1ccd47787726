#pragma once
// A wheel set of the part catalogue (content/catalogue.json, "wheels"). Plain data.

#include "platform/content/Prefab.h"

namespace ra::game {

struct RobotWheels {
  int index = 0;  // catalogue number, 1-based
  int speed = 0;  // drive strength: motor torque is speed × 200
  int friction = 0;
  int price = 0;
  bool isFreeItem = false;
  float WheelHealth = 0;
  float WheelMass = 0;
  float wheelFriction = 0;
  float wheelRadius = 0;  // given to all four wheel colliders, in world units
  bool isDualWheels = false;
  bool isDropableItem = false;
  // "FL", "FR", "BL", "BR", one per wheel, each with its visible wheel as first child.
  Prefab wheels;
};

}  // namespace ra::game
