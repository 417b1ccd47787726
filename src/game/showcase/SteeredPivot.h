#pragma once
// SteeredPivot: what a wheel's steering pivot (WheelController) and a trailer's swinging
// axle (Trailer) share: the start-up readings of the pivot's scale and rest rotation, and
// the steering towards the lock angle on the side the vehicle steers to.
//
// Steering targets turn the rest rotation by ±turnAngle (rear pivots the other way) about
// the vehicle's vertical axis; for a pivot at rest with no rotation that is exactly
// ±turnAngle of yaw.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Quaternion.h"

namespace ra::game {

class MainController;

class SteeredPivot : public Behaviour {
 public:
  static constexpr float TurnCoefficient = 90;  // spin degrees per unit of speed

  float turnAngle = 45;  // steering lock, degrees
  float turnsSpeed = 0;  // spin rate, degrees per second (internal)
  bool rear = false;     // steers the other way
  int rearInt = 1;       // -1 when rear
  int scaleInt = 1;      // -1 when the pivot is mirrored (negative x scale)
  float SteeringSpeed = 5;
  float parentSpeed = 0;
  float turnside = -1;
  float scaleFactor = 1;  // the pivot's z scale: the wheel size
  Quaternion startRotatePosition;

  void Start() override;

 protected:
  // Reads the speed and steering of the vehicle this pivot belongs to into parentSpeed and
  // turnside; the vehicle, or null (nothing read) when the pivot is on none.
  const MainController* FollowVehicle();
  // Reverses the steering sense while the spin runs backwards, then moves towards the lock
  // on turnside's side (or back to rest) by the share `rate` of the way.
  void Steer(float rate);
};

}  // namespace ra::game
