#include "platform/physics/RaycastWheel.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletFilters.h"

namespace ra {

namespace {

constexpr int kFrictionPasses = 4;
constexpr int kBisections = 16;  // friction totals to 1/65536 of the impulse that stops the slip
constexpr float kDegPerRad = 57.29578f;

// The most a tyre gives in one direction, as a coefficient of its load: about the peak of
// sticky rubber on a hard floor. A curve's values above it (the player's curve reaches 10000)
// read as "all the grip the tyre has". Unbounded, such tyres are nearly rigid constraints, and
// four of them cannot agree when both front wheels steer by the same angle: a steady turn needs
// all axle lines to meet in one centre, but the front ones are parallel, so only standing still
// suits all four, and the solver holds the car there with whatever force that takes (it crawls
// at a few cm/s). Bounded, the tyre that is asked for more scrubs, as a real one does.
// Held at rest with the front wheels at 50°, the worst-off front tyre must give
// (cot 50° + 2·(half wheel base / half track) / sin² 50°) ≈ 4.3 to 4.6 × its drive force
// sideways on the game's robots (more at smaller angles), so a robot leaves the spot at full
// lock only while that stays above kPeakGrip × the wheel's load. The heaviest body on the
// weakest wheels needs 1.34; 1.25 frees every robot the game builds and still holds 1.25 g
// sideways without creep, where the engine's default tyres creep under any push, give way near
// 1 g and slide at 0.75 g.
constexpr float kPeakGrip = 1.25f;

// The ground as a body that takes reaction impulses: null for static ground or none.
btRigidBody* DynamicBody(const btCollisionObject* o) {
  if (!o) return nullptr;
  auto* b = const_cast<btRigidBody*>(btRigidBody::upcast(o));
  return b && b->getInvMass() > 0 ? b : nullptr;
}

btVector3 VelocityAt(const btCollisionObject* o, const btVector3& p) {
  const btRigidBody* b = btRigidBody::upcast(o);
  return b ? b->getVelocityInLocalPoint(p - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// How much the speed at `p` along `n` changes per unit impulse there (0 for null), with the
// body's linear and angular factors as applyImpulse uses them.
float InverseMassAt(const btRigidBody* b, const btVector3& p, const btVector3& n) {
  if (!b) return 0;
  const btVector3 r = p - b->getCenterOfMassPosition();
  const btVector3 ln = n * b->getLinearFactor();
  const btVector3 dw = (b->getInvInertiaTensorWorld() * r.cross(ln)) * b->getAngularFactor();
  return b->getInvMass() * ln.dot(n) + dw.dot(r.cross(n));
}

void Push(btRigidBody& chassis, btRigidBody* ground, const btVector3& impulse, const btVector3& p) {
  chassis.applyImpulse(impulse, p - chassis.getCenterOfMassPosition());
  if (ground) {
    ground->activate();
    ground->applyImpulse(-impulse, p - ground->getCenterOfMassPosition());
  }
}

btVector3 RelativeVelocity(const btRigidBody& chassis, const WheelState& st) {
  return chassis.getVelocityInLocalPoint(st.applyAt - chassis.getCenterOfMassPosition()) -
         VelocityAt(st.ground, st.applyAt);
}

// Spin, ray and suspension impulse of one wheel, measured on the chassis as it enters the
// step; the impulse is applied later, together with the other wheels'.
void Suspend(btCollisionWorld& world, const btRigidBody& chassis, const WheelSettings& s,
             WheelState& st, float dt) {
  const btTransform frame = chassis.getCenterOfMassTransform() * st.mount;
  const btMatrix3x3 basis =
      frame.getBasis() * btMatrix3x3(btQuaternion(btVector3(0, 1, 0), s.steerAngle / kDegPerRad));
  const btVector3 up = basis.getColumn(1);
  const float r = std::max(s.radius * st.scale, 1e-3f);
  const float travel = std::max(s.suspensionDistance * st.scale, 0.0f);
  st.rimRadius = r;
  st.inertia = std::max(0.5f * s.mass * r * r, 1e-4f);
  st.up = up;
  st.axle = basis.getColumn(0);

  // Motor with implicit bearing damping (stable for any wheel mass).
  st.omega = (st.omega + s.motorTorque * dt / st.inertia) /
             (1.0f + std::max(s.wheelDampingRate, 0.0f) * dt / st.inertia);
  st.limitBrake = std::max(s.brakeTorque, 0.0f) * dt;
  st.brake = 0;

  const btVector3 top = frame.getOrigin() + up * r;
  const btVector3 bottom = frame.getOrigin() - up * (travel + r);
  ClosestRayHit ray(top, bottom, st.rayMask, st.owner);
  world.rayTest(top, bottom, ray);
  st.grounded = ray.hasHit();
  st.load = st.lift = 0;
  if (!st.grounded) {
    st.extension = travel;
    st.ground = nullptr;
    st.groundChild = -1;
    return;
  }
  st.ground = ray.m_collisionObject;
  st.groundChild = ray.child;
  st.point = ray.point;
  st.normal = ray.normal.normalized();
  st.extension = std::clamp(ray.m_closestHitFraction * (travel + 2 * r) - 2 * r, 0.0f, travel);
  st.applyAt = st.point + up * (s.forceAppPointDistance * st.scale);

  // x: compression beyond the rest point (m); u: compression speed (m/s). The weight term
  // holds the car at rest exactly at the target; the spring and damper are solved implicitly.
  const JointSpring& spring = s.suspensionSpring;
  const float x = (travel - st.extension) - spring.targetPosition * travel;
  const float u = -RelativeVelocity(chassis, st).dot(up);
  const float k = std::max(spring.spring, 0.0f), c = std::max(spring.damper, 0.0f);
  const float soft = k * dt + c;
  const float invMass = InverseMassAt(&chassis, st.applyAt, up) +
                        InverseMassAt(DynamicBody(st.ground), st.applyAt, up);
  const float weight = std::max(-chassis.getGravity().dot(up), 0.0f) * st.sprungMass;
  st.lift = std::max(weight * dt + dt * (k * x + soft * u) / (1.0f + dt * invMass * soft), 0.0f);
  st.load = st.lift / dt;
}

float LateralSlip(float vLong, float vLat) { return std::atan(vLat / (std::fabs(vLong) + 1.0f)); }

float LongitudinalSlip(float vLong, float rim) {
  return (rim - vLong) / (std::max(std::fabs(vLong), std::fabs(rim)) + 0.1f);
}

// The friction total (N·s) along one direction, given the total `cancel` that would bring the
// slip speed to zero: the total T between 0 and `cancel` at which the curve, read at the slip
// that T leaves behind and bounded by kPeakGrip, gives exactly |T| (μ(slip(T))·load·dt = |T|).
// Reading the curve at the slip after the impulse rather than before makes the step implicit: a
// tyre under a steady push settles at the slip where its curve balances the push, and a curve as
// steep as the player's (asymptote 10000) can never throw the wheel past zero slip. A root exists
// because μ(0) = 0 and the remaining slip shrinks to zero as T reaches `cancel`; bisection finds
// one.
template <class SlipAfter>
float SolveFriction(float cancel, const WheelFrictionCurve& curve, float loadDt,
                    SlipAfter slipAfter) {
  if (cancel == 0 || loadDt <= 0) return 0;
  const auto grip = [&](float t) { return std::min(curve.Evaluate(slipAfter(t)), kPeakGrip); };
  const float sign = cancel > 0 ? 1.0f : -1.0f;
  float lo = 0, hi = std::fabs(cancel);  // |T| - μ·load·dt is <= 0 at lo and > 0 at hi
  if (hi <= grip(0.0f) * loadDt && hi <= grip(sign * hi * 0.999f) * loadDt)
    return cancel;  // grip enough to cancel the slip outright
  for (int i = 0; i < kBisections; ++i) {
    const float mid = 0.5f * (lo + hi);
    if (mid - grip(sign * mid) * loadDt <= 0)
      lo = mid;
    else
      hi = mid;
  }
  return sign * lo;
}

// Friction directions and effective masses of one grounded wheel.
void PrepareGrip(const btRigidBody& chassis, WheelState& st) {
  btVector3 side = st.axle - st.normal * st.normal.dot(st.axle);
  if (side.length2() < 1e-8f) {  // a wheel lying flat on the ground has no grip
    st.kSide = st.kForward = 0;
    return;
  }
  side.normalize();
  st.sideways = side;
  st.forward = side.cross(st.normal);
  const btRigidBody* ground = DynamicBody(st.ground);
  st.kSide = InverseMassAt(&chassis, st.applyAt, st.sideways) +
             InverseMassAt(ground, st.applyAt, st.sideways);
  st.kBody = InverseMassAt(&chassis, st.applyAt, st.forward) +
             InverseMassAt(ground, st.applyAt, st.forward);
  st.kForward = st.kBody + st.rimRadius * st.rimRadius / st.inertia;
  st.side = st.fwd = 0;
}

// One pass of friction and brake impulses for one wheel. Each pass re-reads the contact
// velocity, which the other wheels' impulses have changed, and moves the wheel's totals to
// what the curves allow now.
void Grip(btRigidBody& chassis, const WheelSettings& s, WheelState& st, float dt) {
  btRigidBody* ground = DynamicBody(st.ground);
  const float loadDt = st.load * dt;
  if (loadDt > 0 && st.kSide > 0) {
    const btVector3 v = RelativeVelocity(chassis, st);
    const float vLong = v.dot(st.forward), vLat = v.dot(st.sideways);
    const float cancel = st.side - vLat / st.kSide;
    const float total = SolveFriction(cancel, s.sidewaysFriction, loadDt, [&](float t) {
      return LateralSlip(vLong, vLat + st.kSide * (t - st.side));
    });
    Push(chassis, ground, st.sideways * (total - st.side), st.applyAt);
    st.side = total;
  }
  if (loadDt > 0 && st.kForward > 0) {
    const float vLong = RelativeVelocity(chassis, st).dot(st.forward);
    const float rim = st.omega * st.rimRadius;
    const float spin = st.rimRadius * st.rimRadius / st.inertia;
    const float cancel = st.fwd + (rim - vLong) / st.kForward;
    const float total = SolveFriction(cancel, s.forwardFriction, loadDt, [&](float t) {
      return LongitudinalSlip(vLong + st.kBody * (t - st.fwd), rim - spin * (t - st.fwd));
    });
    const float delta = total - st.fwd;
    Push(chassis, ground, st.forward * delta, st.applyAt);
    st.omega -= delta * st.rimRadius / st.inertia;
    st.fwd = total;
  }
  // The brake holds the wheel against the chassis up to its torque.
  const float total = std::clamp(st.brake - st.omega * st.inertia, -st.limitBrake, st.limitBrake);
  st.omega += (total - st.brake) / st.inertia;
  st.brake = total;
}

// The slips the tyre is left with after the step, for GetGroundHit.
void ReportSlips(const btRigidBody& chassis, WheelState& st) {
  if (!st.grounded || st.kSide <= 0) {
    st.forwardSlip = st.sidewaysSlip = 0;
    return;
  }
  const btVector3 v = RelativeVelocity(chassis, st);
  const float vLong = v.dot(st.forward);
  st.forwardSlip = LongitudinalSlip(vLong, st.omega * st.rimRadius);
  st.sidewaysSlip = LateralSlip(vLong, v.dot(st.sideways));
}

}  // namespace

void SolveWheels(btCollisionWorld& world, btRigidBody& chassis, std::span<const WheelSlot> wheels,
                 float dt) {
  // All suspension impulses from the same state: applied one by one as they are measured,
  // the first wheels would tilt the chassis under the later ones.
  for (const WheelSlot& w : wheels) Suspend(world, chassis, *w.settings, *w.state, dt);
  for (const WheelSlot& w : wheels)
    if (w.state->lift > 0)
      Push(chassis, DynamicBody(w.state->ground), w.state->up * w.state->lift, w.state->applyAt);
  // Bullet would add this step's forces (gravity, scripts' pushes) after the wheels; adding
  // them now lets the tyres hold against them within the same step.
  chassis.applyCentralImpulse(chassis.getTotalForce() * dt);
  chassis.applyTorqueImpulse(chassis.getTotalTorque() * dt);
  chassis.clearForces();
  for (const WheelSlot& w : wheels)
    if (w.state->grounded) PrepareGrip(chassis, *w.state);
  for (int pass = 0; pass < kFrictionPasses; ++pass)
    for (const WheelSlot& w : wheels) Grip(chassis, *w.settings, *w.state, dt);
  for (const WheelSlot& w : wheels) {
    WheelState& st = *w.state;
    ReportSlips(chassis, st);
    st.spinDegrees = std::fmod(st.spinDegrees + st.omega * dt * kDegPerRad, 360.0f);
    if (st.spinDegrees < 0) st.spinDegrees += 360.0f;
  }
}

void ComputeSprungMasses(std::span<const WheelSlot> wheels, float mass) {
  // Least-norm weights w with sum(w) = m and sum(w·x) = sum(w·z) = 0 (x, z: the wheel's
  // position about the centre of mass in the chassis plane): w = Aᵀλ with (AAᵀ)λ = (m, 0, 0).
  double s[3][3] = {};
  for (const WheelSlot& w : wheels) {
    const btVector3& p = w.state->mount.getOrigin();
    const double a[3] = {1.0, p.x(), p.z()};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s[i][j] += a[i] * a[j];
  }
  if (wheels.empty()) return;
  // Wheels in a line (or one wheel) leave a moment free: a little regularisation picks the
  // even split along that line.
  const double eps = 1e-6 * (1.0 + s[1][1] + s[2][2]);
  s[1][1] += eps;
  s[2][2] += eps;
  const double det = s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
                     s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
                     s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
  // λ = S⁻¹ (m, 0, 0)ᵀ: the first column of the inverse times m.
  const double l0 = (s[1][1] * s[2][2] - s[1][2] * s[2][1]) / det * mass;
  const double l1 = -(s[1][0] * s[2][2] - s[1][2] * s[2][0]) / det * mass;
  const double l2 = (s[1][0] * s[2][1] - s[1][1] * s[2][0]) / det * mass;
  double sum = 0;
  for (const WheelSlot& w : wheels) {
    const btVector3& p = w.state->mount.getOrigin();
    w.state->sprungMass = static_cast<float>(std::max(0.0, l0 + l1 * p.x() + l2 * p.z()));
    sum += w.state->sprungMass;
  }
  // A centre of mass outside the wheels' footprint asks for negative loads; clamped, the rest
  // is scaled back to the full mass.
  if (sum <= 0) {
    for (const WheelSlot& w : wheels)
      w.state->sprungMass = mass / static_cast<float>(wheels.size());
    return;
  }
  for (const WheelSlot& w : wheels)
    w.state->sprungMass = static_cast<float>(w.state->sprungMass * mass / sum);
}

}  // namespace ra
