#pragma once
// MainController: drives a display vehicle of the showcase from the input axes, every physics
// step: "Vertical" accelerates it along its own forward axis (reverse up to half the top
// speed), letting go brakes it to a stop at exactly 0, and "Horizontal" turns it: a wheeled
// vehicle only while it moves, at a rate that grows with its speed; a tracked one
// (HaveTracks) also on the spot. Speeds are scene units per second, angles degrees.
//
// Acceleration pushes the way of the previous step's input (`direction`, false at start), so
// the first step after a change of direction still pushes the old way: the very first
// forward input moves the vehicle back by one step of acceleration. The wheels, tracks and
// trailers below read `speed` and `mainSteering` from here.

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Vector.h"
#include "platform/render/Material.h"

namespace ra::game {

class MainController : public Behaviour {
 public:
  float speed = 0;
  float turnSpeed = 0;  // degrees per second
  float maxSpeed = 5;
  float maxturnSpeed = 60;
  std::shared_ptr<Material> MainMat;  // given to the direct children tagged "V_main_part"
  bool HaveTracks = false;
  float gravity = 20;      // not read by the movement
  float acceleration = 2;  // speed change per second; braking is twice as strong
  float breaking = 0.5f;   // not read by the movement
  bool direction = false;  // true after a forward input, false after a reverse one
  bool gameOver = false;   // not read by the movement
  Vector3 moveDirection;   // not read by the movement
  float mainSteering = 0;  // the last "Horizontal" input, -1..1

  // The vehicle a wheel, track or trailer object belongs to: the nearest MainController above
  // it, or null.
  static MainController* Of(const Component& part);

  void Start() override;
  void FixedUpdate() override;

 private:
  void Accelerate(float dt);
  void Brake(float dt);
};

}  // namespace ra::game
