#pragma once
// The raycast wheel model on bare Bullet objects (internal to the physics module and its
// benchmark, which runs the same code as its baseline).
//
// Once per step, from the world's pre-tick callback (before Bullet integrates forces):
//   1. a ray down the suspension from the tyre top at full compression to the tyre bottom at
//      full extension, skipping the chassis's own objects, triggers and masked layers;
//   2. suspension impulse = (sprung mass × g + spring × jounce + damper × jounce speed) × dt,
//      jounce measured from the rest point (so a car at rest sits at its target position);
//      the spring-damper part is solved implicitly, which keeps stiff springs on light bodies
//      stable at the 0.02 s step;
//   3. spin: ω += (motor − damping·ω)·dt / I with I = ½·m·r²;
//   4. the chassis takes this step's forces (gravity, scripts' pushes) now rather than after
//      the wheels, so the tyres can hold against them within the step;
//   5. a few passes of clamped impulses: sideways against the lateral speed, forward to bring
//      tyre and ground speed together (the wheel's spin takes the reaction). Each total is
//      the one the curve gives at the slip left after it, μ(slip) × load × dt with μ at most
//      1.25 (a tyre that is asked for more scrubs: see kPeakGrip), and never more than what
//      cancels the slip; slips are
//        lateral = atan(v_lat / (|v_long| + 1 m/s)),
//        longitudinal = (ω·r − v_long) / (max(|v_long|, |ω·r|) + 0.1 m/s).
//      The brake holds the spin within brakeTorque·dt the same way. Explicit forces from a
//      curve like the player's (asymptote 10000) would explode; solved this way it is stable.
// A dynamic ground body (another robot) receives every reaction impulse.

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <span>

#include "platform/physics/WheelCollider.h"

class btCollisionWorld;

namespace ra {

struct WheelState {
  // --- set by the owner before the step ------------------------------------------------------
  // Wheel frame at full compression (origin = wheel centre, y = suspension up, z = rolling
  // forward before steering) relative to the chassis's centre-of-mass frame.
  btTransform mount = btTransform::getIdentity();
  float scale = 1;              // multiplies radius and suspension travel (the object's scale)
  float sprungMass = 0;         // kg carried by this wheel (ComputeSprungMasses)
  std::uint32_t rayMask = ~0u;  // layers the suspension ray may hit
  int owner = 0;                // the chassis's owner serial: the ray skips its objects

  // --- results of the last step ------------------------------------------------------------------
  float omega = 0;        // spin, rad/s
  float spinDegrees = 0;  // roll angle for the pose, [0, 360)
  float extension = 0;    // m from full compression down to the wheel centre
  bool grounded = false;
  btVector3 point{0, 0, 0}, normal{0, 1, 0}, forward{0, 0, 1}, sideways{1, 0, 0};
  float load = 0;  // N
  float forwardSlip = 0, sidewaysSlip = 0;
  const btCollisionObject* ground = nullptr;
  int groundChild = -1;  // compound child of the ground that was hit, or -1

  // --- solver scratch ----------------------------------------------------------------------------
  btVector3 applyAt{0, 0, 0}, up{0, 1, 0}, axle{1, 0, 0};
  float inertia = 1, rimRadius = 0.5f, lift = 0;
  // Effective inverse masses at the contact (kForward adds the wheel's spin to the bodies'
  // kBody), the brake's limit and the accumulated totals of the sideways, forward and brake
  // impulses (N·s).
  float kSide = 0, kBody = 0, kForward = 0, limitBrake = 0;
  float side = 0, fwd = 0, brake = 0;
};

struct WheelSlot {
  const WheelSettings* settings;
  WheelState* state;
};

// Runs one step of every wheel of one chassis.
void SolveWheels(btCollisionWorld& world, btRigidBody& chassis, std::span<const WheelSlot> wheels,
                 float dt);

// Splits `mass` over the wheels so that at rest their loads sum to m·g and balance about the
// centre of mass (the smallest such split; a symmetric four-wheeler gets a quarter each).
void ComputeSprungMasses(std::span<const WheelSlot> wheels, float mass);

}  // namespace ra
